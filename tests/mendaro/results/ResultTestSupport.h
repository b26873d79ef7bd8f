#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "mendaro/results/parsers/UniversalResultParser.h"

namespace mendaro::testing {

// The chain's result for `text`, as the kind the test expects; a failed expectation and
// null when the chain made another kind.
template <class Kind>
std::shared_ptr<Kind> parsedAs(std::string_view text) {
  auto result = UniversalResultParser::parsedResultForString(text);
  auto kind = std::dynamic_pointer_cast<Kind>(result);
  EXPECT_TRUE(kind) << "text \"" << text << "\" became " << (result ? result->className() : "nothing");
  return kind;
}

}  // namespace mendaro::testing
