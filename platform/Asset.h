// Base of every resource the store hands out; assets are shared and immutable
// once loaded, except materials, whose copies take property changes.
#pragma once

#include <string>

namespace platform {

class Asset {
public:
    virtual ~Asset() = default;
    // The resource path it was loaded from (as asked, without the root).
    const std::string& Path() const { return path_; }
    // The last segment of the path (a sprite's own name for sprites of a sheet).
    const std::string& Name() const { return name_; }
    void SetIdentity(std::string path, std::string name) {
        path_ = std::move(path);
        name_ = std::move(name);
    }

private:
    std::string path_;
    std::string name_;
};

}  // namespace platform
