#pragma once

// Owning handles for libcurl objects. Only the services' own sources include this
// header; curl stays out of every header the rest of the program sees.

#include <curl/curl.h>

#include <memory>
#include <string>

namespace platform::services {

// Runs curl_global_init once per process (before the first handle is made, as curl
// asks) and curl_global_cleanup at exit, so nothing curl set up globally is left behind.
void ensureCurlGlobalInit();

struct CurlEasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct CurlUrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;
using CurlUrl = std::unique_ptr<CURLU, CurlUrlDeleter>;

// Both answer null when curl cannot allocate.
CurlEasy makeCurlEasy();
CurlUrl makeCurlUrl();

// A request header list; the list must outlive the transfer that uses it.
class CurlHeaderList {
 public:
  CurlHeaderList() = default;
  CurlHeaderList(const CurlHeaderList&) = delete;
  CurlHeaderList& operator=(const CurlHeaderList&) = delete;
  ~CurlHeaderList() { curl_slist_free_all(list_); }

  // False when curl could not allocate; the list is then unchanged.
  bool append(const std::string& line);
  curl_slist* get() const { return list_; }

 private:
  curl_slist* list_ = nullptr;
};

}  // namespace platform::services
