/*
 * Wraps one opendir handle. Next steps past "." and "..", and the Current queries ask about the
 * entry Next last returned, by name relative to the folder's descriptor. They are meaningful only
 * between a true Next and the following call.
 */
#include "posix/FolderListing.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>

FolderListing::FolderListing(const std::string& nativeFolder) : dir_(opendir(nativeFolder.c_str())) {}

FolderListing::~FolderListing() {
    if (dir_) closedir(dir_);
}

bool FolderListing::Next(const char*& name, size_t& length) {
    if (!dir_) return false;
    while ((current_ = readdir(dir_)) != nullptr) {
        const char* entry = current_->d_name;
        if (entry[0] == '.' && (entry[1] == '\0' || (entry[1] == '.' && entry[2] == '\0'))) continue;
        name = entry;
        length = std::strlen(entry);
        return true;
    }
    return false;
}

bool FolderListing::CurrentIsFolder() const {
    if (!current_) return false;
    if (current_->d_type == DT_DIR) return true;
    if (current_->d_type != DT_LNK && current_->d_type != DT_UNKNOWN) return false;
    struct stat status;
    // Flags 0 follow the link, so a link to a folder counts and a broken link does not.
    if (fstatat(dirfd(dir_), current_->d_name, &status, 0) != 0) return false;
    return S_ISDIR(status.st_mode);
}

bool FolderListing::CurrentIsEmptyFile() const {
    if (!current_) return false;
    struct stat status;
    if (fstatat(dirfd(dir_), current_->d_name, &status, 0) != 0) return false;
    return S_ISREG(status.st_mode) && status.st_size == 0;
}

void FolderListing::Rewind() {
    if (dir_) rewinddir(dir_);
    // Cleared so the Current queries report false until Next runs again.
    current_ = nullptr;
}
