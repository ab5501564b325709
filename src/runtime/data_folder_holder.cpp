/*
 * Keeps one unowned pointer to the current holder, null until one is set.
 */
#include "runtime/data_folder_holder.h"

namespace velmora::runtime {

namespace {

DataFolderHolder* installed = nullptr;

}  // namespace

void setDataFolderHolder(DataFolderHolder* holder) {
    installed = holder;
}

DataFolderHolder* dataFolderHolder() {
    return installed;
}

}  // namespace velmora::runtime
