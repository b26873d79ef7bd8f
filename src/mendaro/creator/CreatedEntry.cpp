#include "mendaro/creator/CreatedEntry.h"

#include "mendaro/AppDelegate.h"
#include "mendaro/history/Database.h"
#include "mendaro/history/Scan.h"
#include "platform/foundation/Log.h"

namespace mendaro {

std::shared_ptr<Scan> storeAndOpenCreatedText(const std::string& text, std::string_view operation) {
  auto scan = Database::sharedDatabase()->addScanWithText(text, nullptr, 0);
  if (!scan || scan->ident() == 0) {
    // The history tab would only come up on a list without the entry.
    platform::foundation::Log::write(operation, "the created text was not stored; no entry to open");
    return scan;
  }
  if (const auto delegate = AppDelegate::sharedAppDelegate()) delegate->openLastedItem(scan);
  return scan;
}

}  // namespace mendaro
