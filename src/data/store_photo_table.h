#pragma once
// The roster's photo table, an object of the store's own in the roster's file.  Internal to the
// store; the program reads and writes photos through store_photos.h.
//
//   x_photos     one row per photo: the model (its record number), its place in the model's
//                order, format, width, height, note, a thumbnail and the photo's bytes, the
//                two pictures last so that a list of the photos reads neither;
//   x_photos_ad  a trigger on the records that deletes a model's photos with it, in the
//                deleting writer's own transaction, whoever the writer is.
//
// A file made before photos were kept gets both on its first open, under a savepoint.

#include <sqlite3.h>

#include <string>

#include "data/dictionary.h"

namespace velmora::data {

// Whether the file keeps photos (the roster does).
bool keepsPhotos(const FileDef& def);
// Statements that make the table and its trigger, for the creation of an empty file.
std::string photoTableSql(const FileDef& def, const std::string& schema);
bool hasPhotoTable(sqlite3* db, const FileDef& def, const std::string& schema);
// Makes the table and trigger a file lacks.  Returns a store code.
int ensurePhotoTable(sqlite3* db, const FileDef& def, const std::string& schema);
// Carries the photos of `from` into the new file `to` made from its records.
int carryPhotos(sqlite3* db, const FileDef& def, const std::string& to, const std::string& from);
// Whether every photo belongs to a model that exists and the trigger is there: 46 when not,
// `detail` saying how (a key rebuild mends both).
int checkPhotos(sqlite3* db, const FileDef& def, const std::string& schema, std::string* detail);
// Removes the photos of models that do not exist and makes the trigger again, for a key
// rebuild.
int mendPhotos(sqlite3* db, const FileDef& def, const std::string& schema);

}  // namespace velmora::data
