// The text and image style managers and components.
#include <algorithm>
#include <mutex>

#include "content/MyImageStyle.h"
#include "content/MyImageStyleManager.h"
#include "content/MyTextStyle.h"
#include "content/MyTextStyleManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Template.h"

namespace {

// One lock serves both managers. It is not recursive, so code run while FindOrCreate() holds it
// must not lock it again.
std::mutex& SingletonLock() {
    static std::mutex lock;
    return lock;
}

// Returns the live instance, or adopts the first one the engine finds, or creates an object with
// the given name. The result is made persistent and stored in the caller's handle, so the search
// is repeated only once that instance is gone or going.
template <class T>
T* FindOrCreate(platform::Handle<T>& instance, const char* name) {
    T* live = instance.Get();
    // An instance whose object is about to be destroyed counts as gone, so callers are not handed
    // a manager that is on its way out.
    if (live != nullptr && !live->GetGameObject()->IsPendingDestroy()) return live;
    {
        std::lock_guard<std::mutex> lock(SingletonLock());
        auto& engine = platform::Engine::Current();
        T* found = engine.template FindFirst<T>();
        if (found == nullptr) found = platform::GameObject::Create(name)->template AddComponent<T>();
        platform::DontDestroyOnLoad(found->GetGameObject());
        instance = found;
    }
    // Called after the lock is released, so loading the config and the resources it names does not
    // hold up the other manager. It returns at once if the config is already there.
    instance->LoadConfig();
    return instance.Get();
}

// Row readers: a field of the wrong type is logged and keeps its default.
class RowReader {
public:
    // Keeps a reference to the row and the bare class name pointer, so a reader must not outlive
    // either; it is meant for use within one loop pass.
    RowReader(const char* cls, const nlohmann::json& row, std::size_t index) : cls_(cls), row_(row), index_(index) {}

    void Bad(const char* key) const {
        platform::Log::Error(std::string("[") + cls_ + "] LoadConfig(): Row " + std::to_string(index_) + " field \"" +
                             key + "\" is not valid; the default stays.");
    }
    // A null value counts as absent, so it leaves the default without an error line.
    bool Has(const char* key) const { return row_.contains(key) && !row_.at(key).is_null(); }
    void Text(const char* key, std::string& out) const {
        if (!Has(key)) return;
        if (row_.at(key).is_string())
            out = row_.at(key).get<std::string>();
        else
            Bad(key);
    }
    void Int(const char* key, std::int32_t& out) const {
        if (!Has(key)) return;
        // Whole numbers only: 24 is taken, while 24.0 and "24" are reported and the default stays.
        if (row_.at(key).is_number_integer())
            out = row_.at(key).get<std::int32_t>();
        else
            Bad(key);
    }
    void Color(const char* key, platform::Color& out) const {
        if (!Has(key)) return;
        const auto& v = row_.at(key);
        // Accepts three or four numbers, or a string that starts with '#'. A list of two numbers,
        // or a colour word without '#', goes to Bad(). The shape is checked first so that
        // ReadColor() is given only these forms.
        bool shape = (v.is_array() && (v.size() == 3 || v.size() == 4) &&
                      std::all_of(v.begin(), v.end(), [](const nlohmann::json& x) { return x.is_number(); })) ||
                     (v.is_string() && !v.get<std::string>().empty() && v.get<std::string>()[0] == '#');
        if (shape)
            out = platform::json::ReadColor(v, out);
        else
            Bad(key);
    }
    void Size(const char* key, platform::Vector2& out) const {
        if (!Has(key)) return;
        const auto& v = row_.at(key);
        // Needs exactly two numbers; both are checked before either is stored, so a half-valid
        // size never changes out.
        if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number())
            out = platform::Vector2{v[0].get<float>(), v[1].get<float>()};
        else
            Bad(key);
    }

private:
    const char* cls_;
    const nlohmann::json& row_;
    std::size_t index_;
};

// Gives nullptr for a missing list, without a log line, and for one of the wrong type, with an
// error. The pointer leads into the asset's own data, so the asset must stay alive while it is
// used.
const nlohmann::json* InfosOf(const char* cls, const platform::ConfigAsset& asset) {
    if (!asset.data.contains("Infos")) return nullptr;
    const auto& infos = asset.data.at("Infos");
    if (!infos.is_array()) {
        platform::Log::Error(std::string("[") + cls + "] LoadConfig(): \"Infos\" is not a list; no style is set.");
        return nullptr;
    }
    return &infos;
}

}  // namespace

// ---- text styles ----

MyTextStyleManager::MyTextStyleConfig MyTextStyleManager::MyTextStyleConfig::FromConfig(
    const platform::ConfigAsset& asset) {
    MyTextStyleConfig config;
    const nlohmann::json* infos = InfosOf("MyTextStyleManager", asset);
    if (!infos) return config;
    for (std::size_t i = 0; i < infos->size(); ++i) {
        MyTextStyleInfo info;
        const auto& row = (*infos)[i];
        if (!row.is_object()) {
            if (i != 0) RowReader("MyTextStyleManager", row, i).Bad("(row)");
            // A row's position is its style number, so an unreadable row still takes up a place.
            // If row 3 is a string, Infos[3] holds defaults and row 4 stays at index 4. Row 0 is
            // no usable style, which is why it gets no error line.
            config.Infos.push_back(info);
            continue;
        }
        RowReader r("MyTextStyleManager", row, i);
        // The style number comes from the position in the list, not from a field, so inserting or
        // reordering rows changes which style each one describes.
        info.Type = static_cast<EStyle>(static_cast<std::int32_t>(i));
        std::string font;
        r.Text("Font", font);
        // The "Font" text is a key for the font library; without it the row has no fonts and
        // Refresh() leaves the label's own.
        if (!font.empty()) info.Font = platform::FontLibrary::Instance().ForLanguage(font);
        r.Text("RichFontAsset", info.RichFontAsset);
        r.Int("FontSizeMin", info.FontSizeMin);
        r.Int("FontSizeMax", info.FontSizeMax);
        r.Color("Color", info.Color);
        r.Text("Note", info.Note);
        config.Infos.push_back(std::move(info));
    }
    return config;
}

MyTextStyleManager* MyTextStyleManager::Instance() { return FindOrCreate(_instance, "MyTextStyleManager"); }

void MyTextStyleManager::OnEnable() { LoadConfig(); }
void MyTextStyleManager::OnDestroy() {
    // Only the registered instance clears the handle; the end of a duplicate must not unregister
    // the one in use.
    if (_instance.Get() == this) _instance.Reset();
}

void MyTextStyleManager::LoadConfig() {
    // Loads once: OnEnable() and FindOrCreate() both call this, and the later call does nothing.
    // If the asset was not found, _config stays empty and the next call tries again.
    if (_config) return;
    auto asset = platform::Resources::Load<platform::ConfigAsset>(CONFIG_DIRECTORY + "MyTextStyleConfig" + ".asset");
    if (asset) _config = std::make_shared<MyTextStyleConfig>(MyTextStyleConfig::FromConfig(*asset));
}

const MyTextStyleManager::MyTextStyleInfo* MyTextStyleManager::GetInfo(EStyle type) const {
    int t = static_cast<int>(type);
    // Style 0 and numbers above 94 have no row, nor do numbers past the end of the list: with 10
    // rows loaded, style 9 is the last one found. The range test comes first, so a negative number
    // never reaches the cast to size_t.
    if (t < 1 || t > 94 || !_config || static_cast<std::size_t>(t) >= _config->Infos.size()) return nullptr;
    // Points into the loaded config, so the caller may use it only while that config lives.
    return &_config->Infos[static_cast<std::size_t>(t)];
}

void MyTextStyle::Refresh() {
    const MyTextStyleManager::MyTextStyleInfo* row = MyTextStyleManager::Instance()->GetInfo(_style);
    // Without a row the label keeps its present look.
    if (row == nullptr) return;
    if (!_text.Get()) {
        // Looks for a label only when none is set or the old one is gone. Rich text is a kind of
        // Text, so the cast is needed to skip it; the first plain one is kept for later calls.
        for (platform::Text* t : GetGameObject()->GetComponents<platform::Text>()) {
            if (dynamic_cast<platform::RichText*>(t) == nullptr) {
                _text = t;
                break;
            }
        }
    }
    platform::Text* label = _text.Get();
    if (label == nullptr) return;
    if (!row->Font.empty()) label->SetFonts(row->Font);
    // Size and colour are applied even if the row left them out, in which case the row's defaults
    // replace the label's own values. FontSizeMax plays no part here.
    label->SetFontSize(row->FontSizeMin);
    label->SetColor(row->Color);
}

void MyTextStyle::Deserialize(const nlohmann::json& f, platform::TemplateContext& ctx) {
    // A value of the wrong type is logged and leaves the style as it was. The number's range is
    // not checked here; GetInfo() turns an unknown style into no row.
    if (f.contains("style")) {
        if (f.at("style").is_number_integer())
            _style = static_cast<MyTextStyleManager::EStyle>(f.at("style").get<std::int32_t>());
        else
            platform::Log::Error("[MyTextStyle] Deserialize(): Field \"style\" is not a style number.");
    }
    ctx.Ref(f, "text", _text);
}
void MyTextStyle::OnCloned(platform::CloneMap& map) { map.Remap(_text); }

// ---- image styles ----

MyImageStyleManager::MyImageStyleConfig MyImageStyleManager::MyImageStyleConfig::FromConfig(
    const platform::ConfigAsset& asset) {
    MyImageStyleConfig config;
    const nlohmann::json* infos = InfosOf("MyImageStyleManager", asset);
    if (!infos) return config;
    for (std::size_t i = 0; i < infos->size(); ++i) {
        MyImageStyleInfo info;
        const auto& row = (*infos)[i];
        if (!row.is_object()) {
            if (i != 0) RowReader("MyImageStyleManager", row, i).Bad("(row)");
            // Holds the place of an unreadable row, as in the text styles, so that later rows keep
            // their style numbers.
            config.Infos.push_back(info);
            continue;
        }
        RowReader r("MyImageStyleManager", row, i);
        info.Style = static_cast<EStyle>(static_cast<std::int32_t>(i));
        if (r.Has("Type")) {
            const auto& v = row.at("Type");
            // The order must match the values of EImageType, since the index found is cast to it:
            // "SLICED" is at index 3 and gives the type with value 3. A new type needs its name
            // here and both limits below raised.
            static const char* names[] = {"NO_OVERRIDE", "SIMPLE", "SIMPLE_PRESERVE_ASPECT", "SLICED",
                                          "SLICED_FILL_CENTER"};
            bool ok = false;
            if (v.is_number_integer() && v.get<int>() >= 0 && v.get<int>() <= 4) {
                info.Type = static_cast<EImageType>(v.get<int>());
                ok = true;
            } else if (v.is_string()) {
                for (int k = 0; k < 5; ++k)
                    if (v.get<std::string>() == names[k]) {
                        info.Type = static_cast<EImageType>(k);
                        ok = true;
                    }
            }
            if (!ok) r.Bad("Type");
        }
        std::string sprite, material;
        r.Text("Image", sprite);
        r.Text("Material", material);
        if (!sprite.empty()) {
            // Sprites and materials are loaded while the config is read, so Refresh() needs no
            // loading. A failed load is reported and leaves the field null, which Refresh() treats
            // as no override.
            info.Image = platform::Resources::Load<platform::Sprite>(sprite);
            if (!info.Image) r.Bad("Image");
        }
        if (!material.empty()) {
            info.Material = platform::Resources::Load<platform::Material>(material);
            if (!info.Material) r.Bad("Material");
        }
        r.Color("Color", info.Color);
        r.Size("Size", info.Size);
        r.Text("Note", info.Note);
        config.Infos.push_back(std::move(info));
    }
    return config;
}

MyImageStyleManager* MyImageStyleManager::Instance() { return FindOrCreate(_instance, "MyImageStyleManager"); }

void MyImageStyleManager::OnEnable() { LoadConfig(); }
void MyImageStyleManager::OnDestroy() {
    if (_instance.Get() == this) _instance.Reset();
}

void MyImageStyleManager::LoadConfig() {
    if (_config) return;
    auto asset = platform::Resources::Load<platform::ConfigAsset>(CONFIG_DIRECTORY + "MyImageStyleConfig" + ".asset");
    if (asset) _config = std::make_shared<MyImageStyleConfig>(MyImageStyleConfig::FromConfig(*asset));
}

const MyImageStyleManager::MyImageStyleInfo* MyImageStyleManager::GetInfo(EStyle type) const {
    int t = static_cast<int>(type);
    // Same rule as for text styles, with 103 as the highest style number.
    if (t < 1 || t > 103 || !_config || static_cast<std::size_t>(t) >= _config->Infos.size()) return nullptr;
    return &_config->Infos[static_cast<std::size_t>(t)];
}

void MyImageStyle::Refresh() {
    const MyImageStyleManager::MyImageStyleInfo* row = MyImageStyleManager::Instance()->GetInfo(_style);
    if (row == nullptr) return;
    if (!_image.Get()) _image = GetGameObject()->GetComponent<platform::Image>();
    platform::Image* image = _image.Get();
    if (image == nullptr) return;
    // A row without a sprite or material keeps what the image already has, but the colour below is
    // always set.
    if (row->Image) image->SetSprite(row->Image);
    if (row->Material) image->SetMaterial(row->Material);
    image->SetColor(row->Color);
    // Both sides must be above 0 for the size to apply; {100, 0} leaves the rectangle as it is.
    // The transform is looked up only when a row needs it.
    if (row->Size.x > 0 && row->Size.y > 0) {
        if (!_rectTransform.Get()) _rectTransform = GetGameObject()->GetComponent<platform::RectTransform>();
        if (auto* rt = _rectTransform.Get()) rt->SetSizeDelta(row->Size);
    }
    using T = MyImageStyleManager::EImageType;
    // Each case sets the one flag that goes with its type, so switching from
    // SIMPLE_PRESERVE_ASPECT to SIMPLE also turns the aspect rule off again.
    switch (row->Type) {
        case T::SIMPLE:
            image->SetType(platform::Image::Type::Simple);
            image->SetPreserveAspect(false);
            break;
        case T::SIMPLE_PRESERVE_ASPECT:
            image->SetType(platform::Image::Type::Simple);
            image->SetPreserveAspect(true);
            break;
        case T::SLICED:
            image->SetType(platform::Image::Type::Sliced);
            image->SetFillCenter(false);
            break;
        case T::SLICED_FILL_CENTER:
            image->SetType(platform::Image::Type::Sliced);
            image->SetFillCenter(true);
            break;
        // Any other value, such as 0 for "NO_OVERRIDE", leaves the image's type and flags alone.
        default: break;
    }
}

void MyImageStyle::Deserialize(const nlohmann::json& f, platform::TemplateContext& ctx) {
    if (f.contains("style")) {
        if (f.at("style").is_number_integer())
            _style = static_cast<MyImageStyleManager::EStyle>(f.at("style").get<std::int32_t>());
        else
            platform::Log::Error("[MyImageStyle] Deserialize(): Field \"style\" is not a style number.");
    }
    ctx.Ref(f, "image", _image);
}
// Both handles are passed on, including _rectTransform, which Refresh() may have filled in before
// the copy was made.
void MyImageStyle::OnCloned(platform::CloneMap& map) {
    map.Remap(_image);
    map.Remap(_rectTransform);
}
