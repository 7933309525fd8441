#pragma once
// ServiceController: the service hub. Checks the remote-configuration and analytics service,
// fetches the remote ad settings, parses them into s3Data and, on the next frame, hands them to
// the ad wrapper, the bridge's idle timer and the hub's lowest ad level.
//
// Lives on the "Services" node (kept across scene loads). The ad wrapper MaxController, the
// app-open ads and the link controller sit on children; the analytics counter, the review
// flow, the consent question and the cross-promotion loader on the node itself. Whatever the
// content does not give it, the hub makes.
#include <string>

#include "engine/core/Component.h"
#include "game/services/FileData.h"

struct FetchTask;

namespace BrindleMobileAds {

class MaxController;
class AppOpenAdController;
class CommunityController;

class ServiceController : public engine::Component {
public:
    ENGINE_COMPONENT(ServiceController)

    static inline ServiceController* instance = nullptr;

    std::string remoteConfigString = "ads_android";
    std::string s3ShowAOA = "showads_aoa_android";
    FileData s3Data;
    bool isCheckRemote = false;
    bool isloadDataComplete = false;
    bool ischeckS3 = false;
    int dependencyStatus = -1;  // unavailable until the check answers
    int32_t levelAllowADS = 0;

    MaxController* Max() const;
    AppOpenAdController* AppOpenAds() const;
    CommunityController* Communnity() const;

    void fields(engine::Fields& f) override;
    void awake() override;
    void update() override;
    void onDestroy() override;

    void FetchDataAsync();
    void FetchComplete(const FetchTask& fetchTask);
    void GetData();
    void SetUpAds(const FileData& model);

private:
    template <class T>
    void ensure();
};

}  // namespace BrindleMobileAds

using BrindleMobileAds::ServiceController;
