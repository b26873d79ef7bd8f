/*
 * Builds, starts and tears down the camera capture a scan screen shows, and switches the default
 * video device's torch. start stops any running capture first, then wires one device input and one
 * BGRA data output into a new session, puts the session's preview layer over the view and starts
 * the session before recording it as the running capture. take and stop hand that record back. The
 * torch calls look the camera up afresh each time and touch no state of the rig.
 */
#include "mendaro/scan/CaptureRig.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/media/CaptureDevice.h"
#include "platform/media/CaptureDeviceInput.h"
#include "platform/media/CaptureVideoDataOutput.h"
#include "platform/media/PixelBuffer.h"
#include "platform/ui/Layer.h"

namespace mendaro {
namespace {

using platform::media::CaptureDevice;
using platform::media::MediaType;

std::shared_ptr<CaptureDevice> camera() { return CaptureDevice::defaultDeviceWithMediaType(MediaType::Video); }

}  // namespace

// Each part is checked because a Capture taken from an empty rig holds none. Removing every input
// and output after stopRunning leaves the session attached to no camera.
void CaptureRig::Capture::stop() const {
  if (session) {
    session->stopRunning();
    for (const auto& input : session->inputs()) session->removeInput(input);
    for (const auto& output : session->outputs()) session->removeOutput(output);
  }
  if (layer) layer->removeFromSuperlayer();
}

bool CaptureRig::start(platform::ui::View& view,
                       std::weak_ptr<platform::media::CaptureVideoDataOutputSampleBufferDelegate> delegate) {
  // Stopping first means a failed start also leaves the rig with no capture, rather than the old
  // one.
  stop();
  // Without a camera there is nothing to show; the screen stays usable all the same.
  const auto input = platform::media::CaptureDeviceInput::deviceInputWithDevice(camera());
  if (!input) return false;

  auto output = std::make_shared<platform::media::CaptureVideoDataOutput>();
  output->setAlwaysDiscardsLateVideoFrames(true);
  output->setSampleBufferDelegate(std::move(delegate), platform::foundation::DispatchQueue::main());
  // BGRA is the only pixel format the frame cutter accepts; frames in any other format would be
  // dropped there.
  output->setVideoSettings({.pixelFormatType = platform::media::kCVPixelFormatType_32BGRA});

  auto session = std::make_shared<platform::media::CaptureSession>();
  session->setSessionPreset(platform::media::SessionPreset::Medium);
  session->addInput(input);
  session->addOutput(output);

  auto layer = platform::media::CaptureVideoPreviewLayer::layerWithSession(session);
  layer->setFrame(view.bounds());
  layer->setVideoGravity(platform::media::VideoGravity::ResizeAspectFill);
  view.layer()->addSublayer(layer);

  // capture_ is set only once everything is built and running, so after a false return take()
  // gives an empty Capture.
  session->startRunning();
  capture_ = {std::move(session), std::move(output), std::move(layer)};
  return true;
}

void CaptureRig::setTorch(bool on) {
  const auto device = camera();
  // Returning when the lock fails leaves the torch untouched and skips the unlock, which would
  // otherwise release a lock this call never took.
  if (!device || !device->lockForConfiguration()) return;
  if (device->hasTorch()) device->setTorchMode(on ? platform::media::TorchMode::On : platform::media::TorchMode::Off);
  device->unlockForConfiguration();
}

bool CaptureRig::torchIsOn() {
  const auto device = camera();
  return device && device->hasTorch() && device->torchMode() == platform::media::TorchMode::On;
}

}  // namespace mendaro
