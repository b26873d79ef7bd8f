#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::media {

class CaptureDevice;
class CaptureDeviceInput;
class CaptureOutput;
class SampleBuffer;

// The size of the frames a session records, in pixels, as the camera delivers them
// (landscape, whatever way the phone is held).
enum class SessionPreset { Low, Medium, High };

struct FrameDimensions {
  std::size_t width = 0;
  std::size_t height = 0;
  bool operator==(const FrameDimensions&) const = default;
};

// Records from its inputs into its outputs while it runs. Starting, stopping and changing
// the inputs and outputs are safe from any thread; frames reach the outputs' delegates on
// their queues, never while the session's lock is held, so a delegate may stop the session.
class CaptureSession {
 public:
  CaptureSession();
  ~CaptureSession();
  CaptureSession(const CaptureSession&) = delete;
  CaptureSession& operator=(const CaptureSession&) = delete;

  // Low 192 × 144, Medium 480 × 360, High 1280 × 720.
  static FrameDimensions dimensionsOfPreset(SessionPreset preset);

  // High unless set.
  SessionPreset sessionPreset() const;
  void setSessionPreset(SessionPreset preset);

  // An input or an output can be added once; an output belongs to one session at a time.
  // Adding one that cannot be added changes nothing and logs why.
  bool canAddInput(const std::shared_ptr<CaptureDeviceInput>& input) const;
  void addInput(const std::shared_ptr<CaptureDeviceInput>& input);
  bool canAddOutput(const std::shared_ptr<CaptureOutput>& output) const;
  void addOutput(const std::shared_ptr<CaptureOutput>& output);
  // In the order added.
  std::vector<std::shared_ptr<CaptureDeviceInput>> inputs() const;
  std::vector<std::shared_ptr<CaptureOutput>> outputs() const;
  void removeInput(const std::shared_ptr<CaptureDeviceInput>& input);
  // Frames waiting for the output's delegate are dropped.
  void removeOutput(const std::shared_ptr<CaptureOutput>& output);

  void startRunning();
  // Frames on their way to the outputs' delegates are dropped.
  void stopRunning();
  bool isRunning() const;

  // Sessions that exist, and those of them that run: what a test checks for leaks.
  static std::size_t liveSessionCount();
  static std::size_t runningSessionCount();

 private:
  friend class CaptureDevice;

  using FrameMaker = std::function<std::shared_ptr<const SampleBuffer>(SessionPreset)>;

  // Hands a frame from `camera` to the video data outputs of every running session that
  // records from it, the frame made by `frameFor` for the session's preset (once per
  // preset). Answers how many sessions got it.
  static std::size_t deliverFrames(const CaptureDevice& camera, const FrameMaker& frameFor);
  // With the session's lock held.
  bool recordsFromLocked(const CaptureDevice& camera) const;

  mutable std::mutex mutex_;
  SessionPreset preset_ = SessionPreset::High;
  std::vector<std::shared_ptr<CaptureDeviceInput>> inputs_;
  std::vector<std::shared_ptr<CaptureOutput>> outputs_;
  bool running_ = false;
};

}  // namespace platform::media
