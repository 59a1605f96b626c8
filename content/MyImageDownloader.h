// Downloads pictures from web addresses, turns them into sprites or
// textures, keeps them per address for the run, and can put them straight
// into an image or raw-image widget. A download can be put off by a delay of
// game time. Failures reach the caller only through onLoadError(url).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "foundation/MySingleton.h"
#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Object.h"
#include "platform/Resources.h"
#include "platform/Routine.h"

class MyImageDownloader : public MyMonoSingleton<MyImageDownloader> {
    QM_COMPONENT(MyImageDownloader)

public:
    // Instance(): the first active one in the scenes, else a new persistent
    // object named after the class; several give no error line.
    static constexpr bool IS_SINGLETON_DUPLICATE_ERROR = false;
    using SpritePtr = std::shared_ptr<platform::Sprite>;
    using TexturePtr = std::shared_ptr<platform::Texture>;
    using OnError = std::function<void(const std::string& url)>;

    MyImageDownloader() = default;

    void LoadSprite(const std::string& url, float delayDownload = 0,
                    std::function<void(const std::string&, SpritePtr)> onLoadSuccess = nullptr,
                    OnError onLoadError = nullptr);
    void LoadTexture2D(const std::string& url, float delayDownload = 0,
                       std::function<void(const std::string&, TexturePtr)> onLoadSuccess = nullptr,
                       OnError onLoadError = nullptr);
    void LoadImage(platform::Image* image, const std::string& url, float delayDownload = 0,
                   std::function<void(const std::string&)> onLoadSuccess = nullptr, OnError onLoadError = nullptr);
    void LoadRawImage(platform::RawImage* rawImage, const std::string& url, float delayDownload = 0,
                      std::function<void(const std::string&)> onLoadSuccess = nullptr, OnError onLoadError = nullptr);

    void Clear();

    // Each cache keeps at most this many pictures and this many bytes of
    // decoded pixels; past either, the least recently used go first.
    static constexpr std::size_t MAX_CACHED_PICTURES = 32;
    static constexpr std::size_t MAX_CACHED_BYTES = 32u << 20;

    std::size_t CachedSpriteCount() const { return _dictionarySprite.Count(); }
    std::size_t CachedTextureCount() const { return _dictionaryTexture2D.Count(); }

protected:
    MyImageDownloader(const MyImageDownloader& other) = default;

private:
    // One cache of pictures by URL, with its use order.
    template <class Ptr>
    class Cache {
    public:
        Ptr Find(const std::string& url);
        void Put(const std::string& url, Ptr picture);
        void Clear() { _entries.clear(); }
        std::size_t Count() const { return _entries.size(); }

    private:
        struct Entry {
            Ptr picture;
            std::uint64_t lastUse = 0;
        };
        std::map<std::string, Entry> _entries;
        std::uint64_t _uses = 0;
    };

    // What a finished download is made into and who receives it.
    using Deliver = std::function<void(const SpritePtr&, const TexturePtr&)>;
    // The one download routine of the four requests: waits the delay, fetches
    // and decodes the picture, caches it as a sprite or a texture and hands it over.
    platform::Routine _DoLoad(std::string url, float delayDownload, bool isSprite, Deliver deliver,
                              OnError onLoadError);

    Cache<SpritePtr> _dictionarySprite;
    Cache<TexturePtr> _dictionaryTexture2D;
};
