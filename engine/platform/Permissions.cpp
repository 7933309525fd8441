/*
 * Keeps only the denied names, so granting means erasing one, and a name never mentioned already
 * counts as granted.
 */
#include "engine/platform/Permissions.h"

namespace engine {

void Permissions::request(std::string_view permission) {
    requests_.emplace_back(permission);
    if (grantOnRequest) denied_.erase(std::string(permission));
}

void Permissions::setGranted(std::string_view permission, bool granted) {
    if (granted)
        denied_.erase(std::string(permission));
    else
        denied_.insert(std::string(permission));
}

}  // namespace engine
