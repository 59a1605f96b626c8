// Downloads pictures from web addresses, turns them into sprites or
// textures, keeps them per address for the run, and can put them straight
// into an image or raw-image widget. A download can be put off by a delay of
// game time. Failures reach the caller only through onLoadError(url).
#pragma once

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

    std::size_t CachedSpriteCount() const { return _dictionarySprite.size(); }
    std::size_t CachedTextureCount() const { return _dictionaryTexture2D.size(); }

protected:
    MyImageDownloader(const MyImageDownloader& other) = default;

private:
    platform::Routine _DoLoadSprite(std::string url, float delayDownload,
                                    std::function<void(const std::string&, SpritePtr)> onLoadSuccess,
                                    OnError onLoadError);
    platform::Routine _DoLoadTexture2D(std::string url, float delayDownload,
                                       std::function<void(const std::string&, TexturePtr)> onLoadSuccess,
                                       OnError onLoadError);
    platform::Routine _DoLoadImage(platform::Handle<platform::Image> image, std::string url, float delayDownload,
                                   std::function<void(const std::string&)> onLoadSuccess, OnError onLoadError);
    platform::Routine _DoLoadRawImage(platform::Handle<platform::RawImage> rawImage, std::string url,
                                      float delayDownload, std::function<void(const std::string&)> onLoadSuccess,
                                      OnError onLoadError);

    std::map<std::string, SpritePtr> _dictionarySprite;
    std::map<std::string, TexturePtr> _dictionaryTexture2D;

};
