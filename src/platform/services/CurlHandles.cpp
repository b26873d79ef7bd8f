/*
 * Makes libcurl handles only after the process-wide init has run, through one static whose
 * destructor cleans up at exit.
 */
#include "platform/services/CurlHandles.h"

namespace platform::services {
namespace {

class CurlGlobal {
 public:
  // Cleanup runs only if init succeeded.
  CurlGlobal() : ok_(curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK) {}
  ~CurlGlobal() {
    if (ok_) curl_global_cleanup();
  }
  CurlGlobal(const CurlGlobal&) = delete;
  CurlGlobal& operator=(const CurlGlobal&) = delete;

 private:
  bool ok_;
};

}  // namespace

void ensureCurlGlobalInit() {
  // A function-local static: initialised once even when two threads race here.
  static CurlGlobal global;
}

CurlEasy makeCurlEasy() {
  ensureCurlGlobalInit();
  return CurlEasy(curl_easy_init());
}

CurlUrl makeCurlUrl() {
  ensureCurlGlobalInit();
  return CurlUrl(curl_url());
}

bool CurlHeaderList::append(const std::string& line) {
  // On failure curl_slist_append answers null and leaves the old list alone, so list_ is replaced
  // only on success.
  curl_slist* grown = curl_slist_append(list_, line.c_str());
  if (grown == nullptr) return false;
  list_ = grown;
  return true;
}

}  // namespace platform::services
