#pragma once
// The object store's disk: every object is one file at root/bucket/key, each
// "/" of the key a folder. Keys that could name anything outside the bucket's
// folder ("..", ".", empty segments, NUL, a leading "/") are refused, and
// every write is atomic (temporary file, flush, rename), so a reader sees the
// old object or the new one, never part of one. Thread-safe.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ObjectStore {

class Store {
public:
    explicit Store(std::filesystem::path root);

    const std::filesystem::path& Root() const { return root; }

    // S3's rules: 3 to 63 of a-z, 0-9, "." and "-", starting and ending with a letter or digit.
    static bool IsValidBucketName(std::string_view bucket);
    // A key that stays inside its bucket's folder.
    static bool IsSafeKey(std::string_view key);

    // Creates the bucket's folder; throws std::invalid_argument for a bad name.
    void CreateBucket(std::string_view bucket);
    bool HasBucket(std::string_view bucket) const;

    // Null when the bucket name or the key is refused.
    std::optional<std::filesystem::path> ObjectPath(std::string_view bucket, std::string_view key) const;

    // Throws std::invalid_argument for a refused key, std::runtime_error when the disk fails.
    void Put(std::string_view bucket, std::string_view key, std::string_view bytes);
    // Null when there is no such object (or the key is refused).
    std::optional<std::string> Get(std::string_view bucket, std::string_view key) const;

private:
    std::filesystem::path root;
};

} // namespace ObjectStore
