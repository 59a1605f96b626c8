#include "content/MyImageDownloader.h"


#include "content/MyPictureDecoder.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/WebRequest.h"

namespace {

// The answer of one download, filled on the main thread.
struct Download {
    bool done = false;
    platform::WebResponse response;
};

std::shared_ptr<Download> StartDownload(const std::string& url) {
    auto d = std::make_shared<Download>();
    platform::WebRequest::Get(url, [d](const platform::WebResponse& r) {
        d->response = r;
        d->done = true;
    });
    return d;
}

// The picture of a finished download; nullptr after an error or for bytes
// that are no picture (treated as a failed download).
std::shared_ptr<platform::Texture> PictureOf(const Download& d) {
    if (!d.response.error.empty()) return nullptr;
    return MyPictureDecoder::DecodeTexture(d.response.bytes);
}

}  // namespace

void MyImageDownloader::Clear() {
    _dictionarySprite.clear();
    _dictionaryTexture2D.clear();
}

// ---- requests ----

void MyImageDownloader::LoadSprite(const std::string& url, float delayDownload,
                                   std::function<void(const std::string&, SpritePtr)> onLoadSuccess,
                                   OnError onLoadError) {
    if (url.empty()) {
        if (onLoadError) onLoadError(url);
        return;
    }
    if (auto it = _dictionarySprite.find(url); it != _dictionarySprite.end()) {
        if (onLoadSuccess) onLoadSuccess(url, it->second);
        return;
    }
    StartRoutine(_DoLoadSprite(url, delayDownload, std::move(onLoadSuccess), std::move(onLoadError)));
}

void MyImageDownloader::LoadTexture2D(const std::string& url, float delayDownload,
                                      std::function<void(const std::string&, TexturePtr)> onLoadSuccess,
                                      OnError onLoadError) {
    if (url.empty()) {
        if (onLoadError) onLoadError(url);
        return;
    }
    if (auto it = _dictionaryTexture2D.find(url); it != _dictionaryTexture2D.end()) {
        if (onLoadSuccess) onLoadSuccess(url, it->second);
        return;
    }
    StartRoutine(_DoLoadTexture2D(url, delayDownload, std::move(onLoadSuccess), std::move(onLoadError)));
}

void MyImageDownloader::LoadImage(platform::Image* image, const std::string& url, float delayDownload,
                                  std::function<void(const std::string&)> onLoadSuccess, OnError onLoadError) {
    if (url.empty() || image == nullptr) {
        if (onLoadError) onLoadError(url);
        return;
    }
    if (auto it = _dictionarySprite.find(url); it != _dictionarySprite.end()) {
        image->SetSprite(it->second);
        image->SetEnabled(true);
        if (onLoadSuccess) onLoadSuccess(url);
        return;
    }
    StartRoutine(_DoLoadImage(image, url, delayDownload, std::move(onLoadSuccess), std::move(onLoadError)));
}

void MyImageDownloader::LoadRawImage(platform::RawImage* rawImage, const std::string& url, float delayDownload,
                                     std::function<void(const std::string&)> onLoadSuccess, OnError onLoadError) {
    if (url.empty() || rawImage == nullptr) {
        if (onLoadError) onLoadError(url);
        return;
    }
    if (auto it = _dictionaryTexture2D.find(url); it != _dictionaryTexture2D.end()) {
        rawImage->SetTexture(it->second);
        rawImage->SetEnabled(true);
        if (onLoadSuccess) onLoadSuccess(url);
        return;
    }
    StartRoutine(_DoLoadRawImage(rawImage, url, delayDownload, std::move(onLoadSuccess), std::move(onLoadError)));
}

// ---- routines ----

platform::Routine MyImageDownloader::_DoLoadSprite(std::string url, float delayDownload,
                                                   std::function<void(const std::string&, SpritePtr)> onLoadSuccess,
                                                   OnError onLoadError) {
    if (delayDownload > 0) co_await platform::WaitForSeconds(delayDownload);
    auto d = StartDownload(url);
    while (!d->done) co_await platform::WaitForNextFrame();
    auto texture = PictureOf(*d);
    if (!texture) {
        if (onLoadError) onLoadError(url);
        co_return;
    }
    SpritePtr sprite = MyPictureDecoder::MakeWholeSprite(texture);
    _dictionarySprite[url] = sprite;
    if (onLoadSuccess) onLoadSuccess(url, sprite);
}

platform::Routine MyImageDownloader::_DoLoadTexture2D(std::string url, float delayDownload,
                                                      std::function<void(const std::string&, TexturePtr)> onLoadSuccess,
                                                      OnError onLoadError) {
    if (delayDownload > 0) co_await platform::WaitForSeconds(delayDownload);
    auto d = StartDownload(url);
    while (!d->done) co_await platform::WaitForNextFrame();
    auto texture = PictureOf(*d);
    if (!texture) {
        if (onLoadError) onLoadError(url);
        co_return;
    }
    _dictionaryTexture2D[url] = texture;
    if (onLoadSuccess) onLoadSuccess(url, texture);
}

platform::Routine MyImageDownloader::_DoLoadImage(platform::Handle<platform::Image> image, std::string url,
                                                  float delayDownload,
                                                  std::function<void(const std::string&)> onLoadSuccess,
                                                  OnError onLoadError) {
    if (auto* i = image.Get(); i != nullptr && i->GetSprite() == nullptr) i->SetEnabled(false);
    if (delayDownload > 0) co_await platform::WaitForSeconds(delayDownload);
    auto d = StartDownload(url);
    while (!d->done) co_await platform::WaitForNextFrame();
    auto texture = PictureOf(*d);
    if (!texture) {
        if (onLoadError) onLoadError(url);
        co_return;
    }
    SpritePtr sprite = MyPictureDecoder::MakeWholeSprite(texture);
    _dictionarySprite[url] = sprite;
    if (auto* i = image.Get()) {
        i->SetSprite(sprite);
        i->SetEnabled(true);
    }
    if (onLoadSuccess) onLoadSuccess(url);
}

platform::Routine MyImageDownloader::_DoLoadRawImage(platform::Handle<platform::RawImage> rawImage, std::string url,
                                                     float delayDownload,
                                                     std::function<void(const std::string&)> onLoadSuccess,
                                                     OnError onLoadError) {
    if (auto* r = rawImage.Get(); r != nullptr && r->GetTexture() == nullptr) r->SetEnabled(false);
    if (delayDownload > 0) co_await platform::WaitForSeconds(delayDownload);
    auto d = StartDownload(url);
    while (!d->done) co_await platform::WaitForNextFrame();
    auto texture = PictureOf(*d);
    if (!texture) {
        if (onLoadError) onLoadError(url);
        co_return;
    }
    _dictionaryTexture2D[url] = texture;
    if (auto* r = rawImage.Get()) {
        r->SetTexture(texture);
        r->SetEnabled(true);
    }
    if (onLoadSuccess) onLoadSuccess(url);
}
