#pragma once
// Makes the print preview known by name ("PrintPreview"), for the reports that call it.

namespace velmora::reports::preview {

void registerPreviewProcedures();

}  // namespace velmora::reports::preview
