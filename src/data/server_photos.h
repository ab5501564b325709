#pragma once
// The models' photos on a database server, kept as the folder keeps them (store_photos.h) in a
// table of the roster's schema.  Internal to the store: store_photos.h hands its calls here when
// the roster is on a server.
//
//   x_photos  one row per photo: its model (the roster's record number), its place in the
//             model's order, format, width, height, note, thumbnail and the photo's bytes.  The
//             model is a reference to the roster that deletes a model's photos in the statement
//             that deletes the model, inside that writer's transaction, whoever the writer is.
//
// The pictures are bytea, sent as bound parameters in the binary format and read back in it, so
// a photo crosses as its own bytes, never as escaped text; the server keeps them uncompressed
// (they are JPEG, PNG or WebP already).  A photo is held in memory whole while it is written or
// read: about twice its size on this side (the caller's bytes and the connection's buffer).  No
// limit is set here beyond the server's own of 1 GB a value; the intake keeps a photo within
// 4 MiB and its thumbnail within 256 pixels.
//
// A schema made before photos were kept gets the table when its roster is next opened by a role
// that may make it; for another role such a roster has no photos, and a photo write is refused
// with 5.

#include <cstdint>
#include <string>
#include <vector>

#include "data/store_photos.h"

namespace velmora::data {

class ServerStore;

// The table, for the creation of the roster's table.
std::string serverPhotoTableSql(const std::string& schema);
// At the roster's open: makes the table where it is missing (`there` false) and may be made,
// and notes whether the schema has it.  Store code.
int openServerPhotos(ServerStore& store, bool there);
bool serverKeepsPhotos(DataFile& roster);

int serverListPhotos(DataFile& roster, int64_t model, std::vector<PhotoInfo>* photos);
int serverFirstPhoto(DataFile& roster, int64_t model, FirstPhoto* first);
int serverReadPhotoThumbnail(DataFile& roster, int64_t photo, std::string* thumbnail);
int serverReadPhoto(DataFile& roster, int64_t photo, std::string* bytes, PhotoInfo* info);
int serverWritePhotos(DataFile& roster, const PhotoChanges& changes);
int serverModelsWithPhotos(DataFile& roster, std::vector<int64_t>* models);

}  // namespace velmora::data
