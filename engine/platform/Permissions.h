#pragma once
// Permissions: the operating system's runtime permissions ("android.permission.CAMERA", ...),
// as a world service. A desktop grants everything at once, so `has` is true unless a name was
// denied with setGranted (a platform that asks, or a test, plugs in here); `request` writes
// the request down and grants it the way a desktop does.
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"

namespace engine {

class Permissions : public Service {
public:
    explicit Permissions(World&) {}

    bool has(std::string_view permission) const { return !denied_.count(std::string(permission)); }
    void request(std::string_view permission);
    void setGranted(std::string_view permission, bool granted);
    // Every request so far, in order.
    const std::vector<std::string>& requests() const { return requests_; }
    // When false, a request is written down but not granted (a user who says no).
    bool grantOnRequest = true;

private:
    std::set<std::string> denied_;
    std::vector<std::string> requests_;
};

}  // namespace engine
