// The manifest of a published asset bundle (and the description stored beside a cached one).
#include <cctype>

#include "FuzzSupport.h"
#include "content/AssetBundle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    const std::vector<std::uint8_t> bytes(data, data + size);
    AssetBundleCache::Manifest manifest;
    std::string error;
    if (!AssetBundleCache::ParseManifest(bytes, 1, manifest, error)) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    FUZZ_CHECK(manifest.size <= AssetBundleCache::MAX_BUNDLE_BYTES);
    FUZZ_CHECK(manifest.sha256.size() == 64);
    for (char c : manifest.sha256) FUZZ_CHECK(std::isxdigit(static_cast<unsigned char>(c)) && !std::isupper(static_cast<unsigned char>(c)));
    return 0;
}
