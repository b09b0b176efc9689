#pragma once
// The guide's super-freeze still: its test picture at one moment as a JPEG,
// and the upload that makes it a session asset the way the guests' uploads
// are made (the object under "public/" + host id + "/" + six hex digits + "-" +
// file name, its asset record, and the record linking it to the session).
//
// Threads: StillOfTestPicture on any thread. UploadStill's task may be awaited
// on a thread without an executor: it then resumes on the HTTP client's
// thread, and the caller polls whether it has finished.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/repository/IVirtualTourRepository.h"
#include "platform/engine/tasks/Task.h"
#include "platform/net/ObjectStoreClient.h"

namespace Guide {

std::vector<std::uint8_t> StillOfTestPicture(int width, int height, double seconds);

struct StillUploadSettings {
    std::string bucket;
    std::string hostId;
    std::string sessionId;
};

// The new asset's record id; none when the database answered without one.
// Fails (rethrown to the awaiter) when the store or the database refuses.
Engine::Task<std::optional<std::string>>
UploadStill(std::shared_ptr<Net::ObjectStoreClient> store,
            std::shared_ptr<Corvane::Core::Data::IVirtualTourRepository> records,
            StillUploadSettings settings, std::string fileName, std::vector<std::uint8_t> jpeg);

} // namespace Guide
