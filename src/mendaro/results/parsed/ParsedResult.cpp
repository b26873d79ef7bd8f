/*
 * Gives defaults for every result kind. When a kind has no name of its own, its demangled class
 * name is used. When it has no picture, a lazily drawn tile is used, cached once per class.
 * Actions are built on the first actions() call through the virtual populateActions and kept from
 * then on.
 */
#include "mendaro/results/parsed/ParsedResult.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <numbers>
#include <typeindex>
#include <unordered_map>

#include "platform/graphics/BitmapContext.h"

namespace mendaro {
namespace {

namespace graphics = platform::graphics;

std::string demangledName(const std::type_info& type) {
  int status = 0;
  // The demangled buffer is allocated by the runtime, so it is released with free. When demangling
  // fails, the raw type name is used.
  std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   &std::free);
  std::string full = status == 0 && name ? name.get() : type.name();
  // Only the last "::" part is kept: "mendaro::GeoParsedResult" becomes "GeoParsedResult".
  const auto colon = full.rfind("::");
  return colon == std::string::npos ? full : full.substr(colon + 2);
}

std::shared_ptr<const graphics::Image> drawTile(const std::string& typeName) {
  constexpr double kSide = 40;
  constexpr double kRoom = 36;
  graphics::BitmapContext context(static_cast<int>(kSide), static_cast<int>(kSide));
  context.setFillColor(graphics::Color::lightGray());
  context.fillRect({{0, 0}, {kSide, kSide}});
  context.setFillColor(graphics::Color::black());

  const auto font = graphics::Font::systemFont(16);
  const auto size = font.sizeOfText(typeName);
  // Text wider than 36 points shrinks to fit, so 72 points wide gives sx 0.5. Narrower text keeps
  // 1 and is never enlarged.
  const double sx = size.width > 0 ? std::min(1.0, kRoom / size.width) : 1.0;
  const double sy = size.height > 0 ? std::min(1.0, kRoom / size.height) : 1.0;

  // The transforms apply in this order: centre the tile, rotate by 30°, scale, then shift back by
  // half the text size so the text is centred on the tile.
  context.translate(kSide / 2, kSide / 2);
  context.rotate(-std::numbers::pi / 6);
  context.scale(sx, sy);
  context.translate(-size.width / 2, -size.height / 2);
  context.drawText(typeName, font, {0, 0});
  return context.makeImage();
}

}  // namespace

std::string ParsedResult::typeName() const { return className(); }

std::string ParsedResult::stringForDisplay() const { return "{none}"; }

std::shared_ptr<const graphics::Image> ParsedResult::icon() const { return iconForClass(typeid(*this), typeName()); }

const ParsedResult::ActionList& ParsedResult::actions() {
  // An empty optional marks "not built yet", so a list that stays empty is still not rebuilt.
  if (!actions_) {
    actions_.emplace();
    populateActions(*actions_);
  }
  return *actions_;
}

void ParsedResult::populateActions(ActionList&) {}

std::string ParsedResult::className() const { return demangledName(typeid(*this)); }

std::shared_ptr<const graphics::Image> ParsedResult::iconForClass(const std::type_info& resultClass,
                                                                  const std::string& typeName) {
  // One tile per class for the whole run.
  static std::mutex mutex;
  // The cache is keyed by the dynamic type alone, so the tile keeps whatever type name the first
  // caller for that class passed.
  static std::unordered_map<std::type_index, std::shared_ptr<const graphics::Image>> cache(16);
  // The lock also covers drawing, so two threads never draw the same class's tile at once.
  std::lock_guard lock(mutex);
  auto& tile = cache[std::type_index(resultClass)];
  if (!tile) tile = drawTile(typeName);
  return tile;
}

}  // namespace mendaro
