// One function for each format. All take rows of any kind, and end the image where the rows end.
#pragma once

#include "codecs/kit/output_file.h"
#include "codecs/kit/rows.h"

namespace dravix::kit {

void writePcx(OutputFile& file, RowSource& source);
void writePict(OutputFile& file, RowSource& source);
void writeFlashPix(OutputFile& file, RowSource& source);
void writePng(OutputFile& file, RowSource& source);
void writeGif(OutputFile& file, RowSource& source);
void writeJpeg(OutputFile& file, RowSource& source, const KitSaveOptions& options, bool withComments);

}  // namespace dravix::kit
