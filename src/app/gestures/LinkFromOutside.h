#pragma once

#include <optional>
#include <string>

namespace korvix::app {

// `link URL`: another program opens the link with Korvix. As on a phone, the system hands
// Korvix only the links of the schemes it registers: its own, which begin with "qr"
// (qr:TEXT, qrhttp://..., qrhttps://...), and the social network's login callback
// ("fb" and the application's identifier there). A link Korvix is not handed, or does not
// take, is left where it came from, and an "ignored link" outcome says so. None when the
// link was well formed, else why it was not.
std::optional<std::string> openLinkFromOutside(const std::string& text, const std::string& sourceApplication);

}  // namespace korvix::app
