/*
 * Answers picture requests from two caches, one of sprites and one of textures, and downloads what
 * they lack. Each of the four requests rejects unusable input, then tries its cache, and otherwise
 * starts the shared routine with a callback that receives the result. The routine waits, fetches,
 * decodes, stores and then delivers. Cached answers and rejected input reach the callbacks before
 * the request returns. The two caches do not consult each other, so an address held as a sprite is
 * fetched again when it is wanted as a texture.
 */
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

// The web callback and the waiting routine share ownership of the result, so the callback still
// has a valid place to write if the routine ends first.
std::shared_ptr<Download> StartDownload(const std::string& url) {
    auto d = std::make_shared<Download>();
    platform::WebRequest::Get(url, [d](const platform::WebResponse& r) {
        d->response = r;
        // Set after the response is stored, because the routine reads the response as soon as it
        // sees this flag.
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

namespace {

std::size_t BytesOf(const std::shared_ptr<platform::Texture>& t) { return t ? t->rgba.size() : 0; }
// A sprite is charged for its whole texture, through the overload above. A null sprite or a null
// texture counts as zero bytes.
std::size_t BytesOf(const std::shared_ptr<platform::Sprite>& s) { return s ? BytesOf(s->texture) : 0; }

}  // namespace

// A hit also renews the entry's place in the use order. Callers take nullptr as a miss, so a
// stored null would count as one too.
template <class Ptr>
Ptr MyImageDownloader::Cache<Ptr>::Find(const std::string& url) {
    auto it = _entries.find(url);
    if (it == _entries.end()) return nullptr;
    it->second.lastUse = ++_uses;
    return it->second.picture;
}

template <class Ptr>
void MyImageDownloader::Cache<Ptr>::Put(const std::string& url, Ptr picture) {
    // Storing a known address replaces its picture. The fresh stamp is higher than all others, so
    // the new entry cannot be chosen as the oldest while another remains.
    _entries[url] = Entry{std::move(picture), ++_uses};
    // The sum is taken anew on each pass because every eviction changes it. The budget is 33554432
    // bytes: eight pictures of 4 MiB just fit, and a ninth pushes one out.
    auto bytes = [this] {
        std::size_t total = 0;
        for (const auto& [key, entry] : _entries) total += BytesOf(entry.picture);
        return total;
    };
    // The newest entry stays even when it alone is over the byte budget.
    while (_entries.size() > 1 && (_entries.size() > MAX_CACHED_PICTURES || bytes() > MAX_CACHED_BYTES)) {
        // A plain scan is enough, since each Put trims the map and it holds at most 33 entries
        // here.
        auto oldest = _entries.begin();
        for (auto it = _entries.begin(); it != _entries.end(); ++it)
            if (it->second.lastUse < oldest->second.lastUse) oldest = it;
        // This drops only the cache's own reference; the picture lives on while others share it.
        _entries.erase(oldest);
    }
}

// Downloads already running are not stopped, and each still stores its picture when it finishes,
// so a cache can fill again after this.
void MyImageDownloader::Clear() {
    _dictionarySprite.Clear();
    _dictionaryTexture2D.Clear();
}

// ---- requests ----

void MyImageDownloader::LoadSprite(const std::string& url, float delayDownload,
                                   std::function<void(const std::string&, SpritePtr)> onLoadSuccess,
                                   OnError onLoadError) {
    if (url.empty()) {
        if (onLoadError) onLoadError(url);
        return;
    }
    // A cached picture is delivered at once and the delay is ignored.
    if (SpritePtr cached = _dictionarySprite.Find(url)) {
        if (onLoadSuccess) onLoadSuccess(url, cached);
        return;
    }
    // The address is captured by value because the routine can outlive the caller's string.
    StartRoutine(_DoLoad(url, delayDownload, true,
                         [url, onLoadSuccess = std::move(onLoadSuccess)](const SpritePtr& sprite, const TexturePtr&) {
                             if (onLoadSuccess) onLoadSuccess(url, sprite);
                         },
                         std::move(onLoadError)));
}

void MyImageDownloader::LoadTexture2D(const std::string& url, float delayDownload,
                                      std::function<void(const std::string&, TexturePtr)> onLoadSuccess,
                                      OnError onLoadError) {
    if (url.empty()) {
        if (onLoadError) onLoadError(url);
        return;
    }
    if (TexturePtr cached = _dictionaryTexture2D.Find(url)) {
        if (onLoadSuccess) onLoadSuccess(url, cached);
        return;
    }
    // With false the routine makes no sprite, so the first argument of the callback is null and is
    // left unused.
    StartRoutine(_DoLoad(url, delayDownload, false,
                         [url, onLoadSuccess = std::move(onLoadSuccess)](const SpritePtr&, const TexturePtr& texture) {
                             if (onLoadSuccess) onLoadSuccess(url, texture);
                         },
                         std::move(onLoadError)));
}

void MyImageDownloader::LoadImage(platform::Image* image, const std::string& url, float delayDownload,
                                  std::function<void(const std::string&)> onLoadSuccess, OnError onLoadError) {
    if (url.empty() || image == nullptr) {
        if (onLoadError) onLoadError(url);
        return;
    }
    // Enabling belongs with setting the picture, since an empty image is switched off below while
    // its download runs. After a failed download it stays off.
    auto show = [](platform::Image* i, const SpritePtr& sprite) {
        i->SetSprite(sprite);
        i->SetEnabled(true);
    };
    if (SpritePtr cached = _dictionarySprite.Find(url)) {
        show(image, cached);
        if (onLoadSuccess) onLoadSuccess(url);
        return;
    }
    // Nothing empty shows while the picture comes.
    if (image->GetSprite() == nullptr) image->SetEnabled(false);
    // The widget may be destroyed during the download, so the callback looks it up again through
    // the handle. Success is reported even if the widget is gone, because the picture itself did
    // arrive.
    platform::Handle<platform::Image> target(image);
    StartRoutine(_DoLoad(url, delayDownload, true,
                         [url, target, show, onLoadSuccess = std::move(onLoadSuccess)](const SpritePtr& sprite,
                                                                                         const TexturePtr&) {
                             if (platform::Image* i = target.Get()) show(i, sprite);
                             if (onLoadSuccess) onLoadSuccess(url);
                         },
                         std::move(onLoadError)));
}

void MyImageDownloader::LoadRawImage(platform::RawImage* rawImage, const std::string& url, float delayDownload,
                                     std::function<void(const std::string&)> onLoadSuccess, OnError onLoadError) {
    if (url.empty() || rawImage == nullptr) {
        if (onLoadError) onLoadError(url);
        return;
    }
    auto show = [](platform::RawImage* r, const TexturePtr& texture) {
        r->SetTexture(texture);
        r->SetEnabled(true);
    };
    if (TexturePtr cached = _dictionaryTexture2D.Find(url)) {
        show(rawImage, cached);
        if (onLoadSuccess) onLoadSuccess(url);
        return;
    }
    // A widget that already has a texture keeps showing it until the new one comes.
    if (rawImage->GetTexture() == nullptr) rawImage->SetEnabled(false);
    platform::Handle<platform::RawImage> target(rawImage);
    StartRoutine(_DoLoad(url, delayDownload, false,
                         [url, target, show, onLoadSuccess = std::move(onLoadSuccess)](const SpritePtr&,
                                                                                         const TexturePtr& texture) {
                             if (platform::RawImage* r = target.Get()) show(r, texture);
                             if (onLoadSuccess) onLoadSuccess(url);
                         },
                         std::move(onLoadError)));
}

// ---- the download ----

platform::Routine MyImageDownloader::_DoLoad(std::string url, float delayDownload, bool isSprite, Deliver deliver,
                                             OnError onLoadError) {
    // The request is sent only after the delay; zero or a negative delay sends it without waiting.
    if (delayDownload > 0) co_await platform::WaitForSeconds(delayDownload);
    auto d = StartDownload(url);
    while (!d->done) co_await platform::WaitForNextFrame();
    TexturePtr texture = PictureOf(*d);
    // Nothing is cached on failure, so the next request for this address downloads again.
    if (!texture) {
        if (onLoadError) onLoadError(url);
        co_return;
    }
    SpritePtr sprite;
    if (isSprite) {
        sprite = MyPictureDecoder::MakeWholeSprite(texture);
        // Cached before delivery, so a callback that asks for the same address again finds it
        // here.
        _dictionarySprite.Put(url, sprite);
    } else {
        _dictionaryTexture2D.Put(url, texture);
    }
    if (deliver) deliver(sprite, texture);
}
