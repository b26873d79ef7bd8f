#pragma once

#include <cstddef>
#include <string>

namespace platform::ui {

// The keys a field asks the on-screen keyboard to offer. The platform's numbering.
enum class KeyboardType {
  Default = 0,
  ASCIICapable = 1,
  NumbersAndPunctuation = 2,
  URL = 3,
  NumberPad = 4,
  PhonePad = 5,
  NamePhonePad = 6,
  EmailAddress = 7,
};

// What the keyboard's return key is labelled. The platform's numbering.
enum class ReturnKeyType { Default = 0, Go, Google, Join, Next, Route, Search, Send, Yahoo, Done, EmergencyCall };

// A stretch of a text in UTF-16 code units, as the platform counts text positions.
struct TextRange {
  std::size_t location = 0;
  std::size_t length = 0;
  bool operator==(const TextRange&) const = default;
};

// The on-screen keyboard. It is up while a text field or text view of a window holds the
// focus; its coming and going are posted through the default notification centre with the
// window as the sender, each "will" just before the matching "did".
struct Keyboard {
  static constexpr const char* kWillShowNotification = "UIKeyboardWillShowNotification";
  static constexpr const char* kDidShowNotification = "UIKeyboardDidShowNotification";
  static constexpr const char* kWillHideNotification = "UIKeyboardWillHideNotification";
  static constexpr const char* kDidHideNotification = "UIKeyboardDidHideNotification";
  // The keyboard's frame in the window once it is up (or as it leaves), as "{{x, y}, {w, h}}".
  static constexpr const char* kFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";

  static constexpr double kHeight = 216;

  // The number pads have no return key.
  static bool hasReturnKey(KeyboardType type) {
    return type != KeyboardType::NumberPad && type != KeyboardType::PhonePad;
  }
  // As a person would name the keyboard: "default", "URL", "phone pad", ...
  static std::string name(KeyboardType type);
  // The return key's label: "return", "Go", "Done", ...
  static std::string returnKeyTitle(ReturnKeyType type);
};

}  // namespace platform::ui
