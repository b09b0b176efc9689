/*
 * Maps bucket and key names to files below one root folder and reads or writes each object whole.
 * Put and Get both reach the disk through ObjectPath, which checks the two names before it builds
 * a path. No lock is taken: root stays fixed once the constructor ends, and writers of the same
 * key are kept apart by randomly named temporary files, so the last rename wins.
 */
#include "tools/objectstore/Store.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "tools/objectstore/Crypto.h"

namespace ObjectStore {
namespace fs = std::filesystem;

namespace {

// IsSafeKey refuses segments with this prefix, so no key can name a temporary file of Put.
constexpr std::string_view TempPrefix = ".upload-";

// write may take only part of the bytes, so the loop drops what was taken and goes on; a signal
// that interrupts it just means another try.
void WriteAll(int fd, std::string_view bytes, const fs::path& path) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error("Cannot write " + path.string());
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

} // namespace

Store::Store(fs::path root_) : root(std::move(root_)) {
    fs::create_directories(root);
    // canonical needs an existing path, hence the folder is created first.
    root = fs::canonical(root);
}

bool Store::IsValidBucketName(std::string_view bucket) {
    if (bucket.size() < 3 || bucket.size() > 63)
        return false;
    auto alnum = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
    for (char c : bucket)
        if (!alnum(c) && c != '.' && c != '-')
            return false;
    return alnum(bucket.front()) && alnum(bucket.back()) && bucket.find("..") == std::string_view::npos;
}

bool Store::IsSafeKey(std::string_view key) {
    if (key.empty() || key.size() > 1024 || key.front() == '/' || key.back() == '/')
        return false;
    if (key.find('\0') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    // Checks one segment per round. For "a//b" the first is "a", then start and slash are both 2,
    // the segment is empty and the key is refused.
    while (true) {
        const auto slash = key.find('/', start);
        const auto segment = key.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (segment.empty() || segment == "." || segment == ".." ||
            segment.substr(0, TempPrefix.size()) == TempPrefix)
            return false;
        if (slash == std::string_view::npos)
            return true;
        start = slash + 1;
    }
}

void Store::CreateBucket(std::string_view bucket) {
    if (!IsValidBucketName(bucket))
        throw std::invalid_argument("Invalid bucket name: " + std::string(bucket));
    fs::create_directories(root / std::string(bucket));
}

bool Store::HasBucket(std::string_view bucket) const {
    std::error_code ec;
    return IsValidBucketName(bucket) && fs::is_directory(root / std::string(bucket), ec);
}

std::optional<fs::path> Store::ObjectPath(std::string_view bucket, std::string_view key) const {
    if (!IsValidBucketName(bucket) || !IsSafeKey(key))
        return std::nullopt;
    const fs::path folder = root / std::string(bucket);
    fs::path path = (folder / std::string(key)).lexically_normal();
    // Belt and braces: the normalised path must still lie below the bucket's folder.
    const auto rel = path.lexically_relative(folder);
    // A path that climbed out, such as root/other seen from root/bucket, has the relative form
    // "../other" and is caught by its first part.
    if (rel.empty() || *rel.begin() == "..")
        return std::nullopt;
    return path;
}

void Store::Put(std::string_view bucket, std::string_view key, std::string_view bytes) {
    const auto path = ObjectPath(bucket, key);
    if (!path)
        throw std::invalid_argument("Refused object key");
    // This also creates a bucket folder that does not exist yet. It throws if a parent is already
    // an object, as for "a/b" after "a".
    fs::create_directories(path->parent_path());
    // The temporary file sits in the target's own folder because rename cannot cross file systems.
    const fs::path temp = path->parent_path() / (std::string(TempPrefix) + RandomHex(8));
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error("Cannot create " + temp.string());
    try {
        WriteAll(fd, bytes, temp);
        // The data must be on disk before the rename gives it the object's name.
        if (::fsync(fd) != 0)
            throw std::runtime_error("Cannot flush " + temp.string());
    } catch (...) {
        ::close(fd);
        ::unlink(temp.c_str());
        throw;
    }
    ::close(fd);
    if (std::rename(temp.c_str(), path->c_str()) != 0) {
        ::unlink(temp.c_str());
        throw std::runtime_error("Cannot store " + path->string());
    }
}

std::optional<std::string> Store::Get(std::string_view bucket, std::string_view key) const {
    const auto path = ObjectPath(bucket, key);
    std::error_code ec;
    // A folder is no object: with only "a/b" stored, "a" yields null.
    if (!path || !fs::is_regular_file(*path, ec))
        return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace ObjectStore
