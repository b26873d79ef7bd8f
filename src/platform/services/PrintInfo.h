#pragma once

#include <memory>
#include <string>

namespace platform::services {

// What a print job asks of the printer.
class PrintInfo {
 public:
  enum class OutputType { General, Photo, Grayscale };
  enum class Orientation { Portrait, Landscape };

  // A new info with the defaults: general output, portrait, no job name.
  static std::shared_ptr<PrintInfo> printInfo() { return std::make_shared<PrintInfo>(); }

  OutputType outputType() const { return outputType_; }
  void setOutputType(OutputType type) { outputType_ = type; }
  // The name the job goes by in the print panel and as the printed file's name.
  const std::string& jobName() const { return jobName_; }
  void setJobName(std::string name) { jobName_ = std::move(name); }
  // Landscape turns the paper: its width and height swap.
  Orientation orientation() const { return orientation_; }
  void setOrientation(Orientation orientation) { orientation_ = orientation; }

 private:
  OutputType outputType_ = OutputType::General;
  std::string jobName_;
  Orientation orientation_ = Orientation::Portrait;
};

}  // namespace platform::services
