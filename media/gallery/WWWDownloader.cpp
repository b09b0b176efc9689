/*
 * Sends one web request for downloadURL, which must be set before startDownload, and hands the
 * finished request to the receivers on the same object; a failure is logged after they have been
 * told.
 */
#include "media/gallery/WWWDownloader.h"

#include <memory>

#include "platform/engine/base/Debug.h"
#include "platform/engine/tasks/Routine.h"
#include "platform/net/Url.h"

namespace Nuvok::VirtualTour {

void WWWDownloader::startDownload(const std::string&) {
    StartRoutine(Download());
}

Engine::Routine WWWDownloader::Download() {
    auto request = std::make_shared<Net::WebRequest>(downloadURL);
    auto sending = request->Send();
    co_await sending;
    const bool failed = request->hasError();
    for (auto* receiver : GetInterfaceComponents<IWWWDownloadReceiver>()) {
        if (failed)
            receiver->onWWWDownloadError(*request);
        else
            receiver->onWWWDownloaded(*request);
    }
    if (failed) {
        // Addresses may carry a signature in their query.
        Engine::Debug::LogError("WWW download had an error:" + request->error() +
                                " url: " + Engine::EscapeForLog(Net::UrlWithoutQuery(request->url())));
    }
    // Comes last because the receivers and the log text above still read the request; a receiver
    // must take what it needs during its call.
    request->Dispose();
}

} // namespace Nuvok::VirtualTour
