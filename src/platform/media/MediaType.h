#pragma once

namespace platform::media {

// The kinds of media a capture device records.
enum class MediaType { Video, Audio };

}  // namespace platform::media
