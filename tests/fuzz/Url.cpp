// The checks of outside addresses and names: web addresses, resource paths,
// bundle entry names and persistent-folder file names.
#include <cctype>

#include "FuzzSupport.h"
#include "content/AssetBundle.h"
#include "content/MyContentSource.h"
#include "platform/Resources.h"
#include "platform/WebRequest.h"

namespace {

// Compares whole pieces between slashes: "a/../b" contains the segment "..", while "a..b" does
// not.
bool HasSegment(std::string_view path, std::string_view segment) {
    std::size_t start = 0;
    // The bound includes size() so that the empty piece after a trailing slash is looked at too;
    // after the last piece, start is size() + 1 and the loop ends.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == segment) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    const std::string text(fuzz::Text(data, size));
    std::string why;
    if (platform::WebRequest::IsAllowedAddress(text, &why)) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and would
        // fail the comparison.
        for (char c : text) FUZZ_CHECK(static_cast<unsigned char>(c) > 0x20 && c != 0x7F);
        // If "://" is missing, the whole text becomes the scheme and the check below fails.
        // Lowering the case lets "HTTPS" count as "https".
        std::string scheme = text.substr(0, text.find("://"));
        for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        FUZZ_CHECK(scheme == "https" || scheme == "http");
    } else {
        FUZZ_CHECK(!why.empty());
    }
    static platform::ResourceStore store(fuzz::ScratchFolder());
    if (store.IsSafePath(text, "Fuzz")) {
        FUZZ_CHECK(!text.empty() && text.front() != '/' && text.find('\\') == std::string::npos);
        FUZZ_CHECK(!HasSegment(text, ".."));
    }
    if (AssetBundle::IsSafeEntryName(text)) FUZZ_CHECK(!HasSegment(text, "..") && !HasSegment(text, "."));
    // Here the returned file name is checked, not the input it was made from.
    if (auto file = MyContentSource::PersistentFile(text)) FUZZ_CHECK(!HasSegment(*file, ".."));
    return 0;
}
