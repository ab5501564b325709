#pragma once
// Who can let go of the data folder for a restore this program starts itself: the frame, which
// closes every window first (asking about unsaved forms, as closing the program does), then
// its own files, so that the archiver finds nobody of ours in the folder; and which opens its
// files again on what the archiver left once it has ended.
//
//     if (DataFolderHolder* holder = dataFolderHolder(); holder && !holder->letGoOfDataFolder())
//         return;   // a window stayed open: nothing is started
//     ... run the archiver, wait for it ...
//     holder->takeDataFolderBack();

namespace velmora::runtime {

class DataFolderHolder {
  public:
    virtual ~DataFolderHolder() = default;
    // False, with the windows that stayed open and every file still open, when a window
    // refused to close.
    virtual bool letGoOfDataFolder() = 0;
    virtual void takeDataFolderBack() = 0;
};

namespace detail {
inline DataFolderHolder* installedDataFolderHolder = nullptr;
}  // namespace detail

// The frame installs itself when it opens and removes itself (nullptr) when it closes.
inline void setDataFolderHolder(DataFolderHolder* holder) {
    detail::installedDataFolderHolder = holder;
}
inline DataFolderHolder* dataFolderHolder() {
    return detail::installedDataFolderHolder;
}

}  // namespace velmora::runtime
