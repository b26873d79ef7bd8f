#include "mendaro/scan/ScanWidgetViewController.h"

namespace mendaro {

std::shared_ptr<ScanWidgetViewController> ScanWidgetViewController::initWithDelegate(
    const std::shared_ptr<ScanDelegate>& delegate, bool showCancel, bool oneDMode) {
  std::shared_ptr<ScanWidgetViewController> controller(new ScanWidgetViewController());
  controller->delegate_ = delegate;
  controller->showCancel_ = showCancel;
  controller->oneDMode_ = oneDMode;
  controller->view();
  return controller;
}

}  // namespace mendaro
