/*
 * Turns keyboard types and return-key types into the names and labels a person would read.
 */
#include "platform/ui/Keyboard.h"

namespace platform::ui {

std::string Keyboard::name(KeyboardType type) {
  switch (type) {
    case KeyboardType::Default: return "default";
    case KeyboardType::ASCIICapable: return "ASCII";
    case KeyboardType::NumbersAndPunctuation: return "numbers and punctuation";
    case KeyboardType::URL: return "URL";
    case KeyboardType::NumberPad: return "number pad";
    case KeyboardType::PhonePad: return "phone pad";
    case KeyboardType::NamePhonePad: return "name phone pad";
    case KeyboardType::EmailAddress: return "e-mail";
  }
  // Reached only by a value outside the enumerators, such as a platform number with no case; it is
  // named as the default keyboard.
  return "default";
}

std::string Keyboard::returnKeyTitle(ReturnKeyType type) {
  switch (type) {
    case ReturnKeyType::Default: return "return";
    case ReturnKeyType::Go: return "Go";
    case ReturnKeyType::Google: return "Google";
    case ReturnKeyType::Join: return "Join";
    case ReturnKeyType::Next: return "Next";
    case ReturnKeyType::Route: return "Route";
    case ReturnKeyType::Search: return "Search";
    case ReturnKeyType::Send: return "Send";
    case ReturnKeyType::Yahoo: return "Yahoo";
    case ReturnKeyType::Done: return "Done";
    case ReturnKeyType::EmergencyCall: return "Emergency Call";
  }
  // A return-key value with no case is labelled like the default key.
  return "return";
}

}  // namespace platform::ui
