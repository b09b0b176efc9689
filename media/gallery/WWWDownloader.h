#pragma once
// Downloads one address with the engine's web request and tells the other
// components of its object how it went: IWWWDownloadReceiver's
// onWWWDownloaded or onWWWDownloadError, with the finished request (no
// receiver is required). Main thread; the download is a routine of this
// component and ends with it.
#include <string>

#include "app/core/ComponentBase.h"
#include "platform/engine/tasks/Routine.h"
#include "platform/net/WebRequest.h"

namespace Nuvok::VirtualTour {

class IWWWDownloadReceiver {
public:
    virtual ~IWWWDownloadReceiver() = default;
    virtual void onWWWDownloaded(Net::WebRequest& request) = 0;
    virtual void onWWWDownloadError(Net::WebRequest& request) = 0;
};

class WWWDownloader : public ComponentBase {
public:
    std::string_view TypeName() const override { return "WWWDownloader"; }

    std::string downloadURL;

    // The id names the download for the caller only.
    void startDownload(const std::string& id);

private:
    Engine::Routine Download();
};

} // namespace Nuvok::VirtualTour
