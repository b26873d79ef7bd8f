/*
 * Turns a predefined label's stored form into its display name by a linear, exact, case-sensitive
 * search of a fixed table of eleven pairs. Any text that matches no entry is returned as it is.
 */
#include "platform/addressbook/Labels.h"

#include <array>
#include <utility>

#include "platform/addressbook/Properties.h"

namespace platform::addressbook {

std::string copyLocalizedLabel(std::string_view label) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 11> kDisplayForms{{
      {kABHomeLabel, "home"},
      {kABWorkLabel, "work"},
      {kABOtherLabel, "other"},
      {kABPersonPhoneMainLabel, "main"},
      {kABPersonPhoneMobileLabel, "mobile"},
      {kABPersonPhoneIPhoneLabel, "iPhone"},
      {kABPersonPhoneHomeFAXLabel, "home fax"},
      {kABPersonPhoneWorkFAXLabel, "work fax"},
      {kABPersonPhonePagerLabel, "pager"},
      {kABPersonHomePageLabel, "home page"},
      {kABPersonAnniversaryLabel, "anniversary"},
  }};
  // The first matching stored form wins, and the search stops there.
  for (const auto& [stored, shown] : kDisplayForms) {
    if (label == stored) return std::string(shown);
  }
  // Custom labels, and empty text, pass through unchanged as a new string.
  return std::string(label);
}

}  // namespace platform::addressbook
