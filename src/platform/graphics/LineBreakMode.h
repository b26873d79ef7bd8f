#pragma once

namespace platform::graphics {

// Where a text that does not fit its width is broken or cut.
enum class LineBreakMode { WordWrap, CharacterWrap, Clip, HeadTruncation, TailTruncation, MiddleTruncation };

}  // namespace platform::graphics
