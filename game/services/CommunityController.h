#pragma once
// CommunityController: the pages outside the game: this game's store page, the social pages,
// the makers' page on the store, and the shipped terms-of-use and privacy pages. Addresses are
// settings ("storePagePattern" + "applicationId", "facebookUrl", "instagramUrl",
// "moreGamesUrl", "termsUrl", "policyUrl"); store and social pages have no default, and a page
// that is not set is not opened (its buttons hide, see LinkButton).
//
// An address with a scheme ("https://...", "file://...") is opened as it is; any other text is
// a file under the content root (the shipped pages), opened as a file:// address.
//
// Sits on a child of the "Services" node (the hub adds it).
#include <string>

#include "engine/core/Component.h"

namespace BrindleMobileAds {

class CommunityController : public engine::Component {
public:
    ENGINE_COMPONENT(CommunityController)

    static inline CommunityController* instance = nullptr;

    std::string url;  // the store page of this game, built at start
    std::string urlFacebook;
    std::string urlInstagram;
    std::string urlMoregames;
    std::string urlWebsite;

    void awake() override;
    void onDestroy() override;

    // Each answers whether the desktop took the page.
    bool RateGame();
    bool ShareGame();
    bool OpenStoreGame();
    bool OpenFacebook();
    bool OpenInstagram();
    bool OpenMoreGames();

    // The store page from the pattern: empty when no pattern is set.
    static std::string storePage();
    // What an address setting opens: empty when unset, or when a content page is missing.
    static std::string resolve(const std::string& address);
    // resolve() and hand to the desktop; false (logged) when there was nothing to open.
    static bool open(const std::string& address);
};

}  // namespace BrindleMobileAds

using BrindleMobileAds::CommunityController;
