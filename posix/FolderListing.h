#pragma once
#include <dirent.h>

#include <cstddef>
#include <string>

// The entries of one folder, read with readdir, "." and ".." left out. Owns
// the open folder; not copyable.
class FolderListing {
public:
    explicit FolderListing(const std::string& nativeFolder);
    ~FolderListing();
    FolderListing(const FolderListing&) = delete;
    FolderListing& operator=(const FolderListing&) = delete;

    // False when the folder could not be opened (missing, not a folder, no
    // permission); Next then gives nothing.
    bool IsOpen() const { return dir_ != nullptr; }

    // The next entry's name, valid until the next call; false at the end.
    bool Next(const char*& name, size_t& length);

    // Whether the current entry is a folder; a link to a folder counts as
    // one, as on Windows. Asks the file system only when the listing did not
    // say (links, and file systems that give no type).
    bool CurrentIsFolder() const;

    // Whether the current entry is a file of 0 bytes (asks the file system).
    bool CurrentIsEmptyFile() const;

    // The open folder's descriptor, for asking about entries by name; -1
    // when it is not open.
    int Descriptor() const { return dir_ ? dirfd(dir_) : -1; }

    // Back to the first entry, for a second pass.
    void Rewind();

private:
    DIR* dir_ = nullptr;
    dirent* current_ = nullptr;
};
