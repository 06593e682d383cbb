/*
 * Turns rows of linear colour into a PNG or PFM file. The constructor picks one writer by the
 * file's extension and sizes a one-row scratch buffer for it. WriteRow converts each row into that
 * buffer, and Finish closes the writer before moving the file into place.
 */
#include "standin/cli/image_output.h"

#include "standin/platform/platform_io.h"

namespace standin {

ColourImageFile::ColourImageFile(const std::string& place, int width, int height)
    : width_(width), file_(PathFromUtf8(place)) {
  if (HasExtension(file_.Place(), ".pfm")) {
    pfm_ = std::make_unique<PfmWriter>(file_, width, height, 3);
    floats_.resize(3 * static_cast<size_t>(width));
  } else {
    png_ = std::make_unique<PngWriter>(file_, width, height, PngLayout::kRgb8);
    rgb_.resize(3 * static_cast<size_t>(width));
  }
}

void ColourImageFile::WriteRow(const Vector3* linearColour) {
  if (png_) {
    EncodeSrgbRow(linearColour, width_, rgb_.data());
    return png_->WriteRow(rgb_.data());
  }
  // Interleaves x, y and z as R, G and B floats, three per pixel, so a row of width 4 fills 12
  // slots.
  for (int x = 0; x < width_; ++x) {
    floats_[3 * x] = static_cast<float>(linearColour[x].x);
    floats_[3 * x + 1] = static_cast<float>(linearColour[x].y);
    floats_[3 * x + 2] = static_cast<float>(linearColour[x].z);
  }
  pfm_->WriteRow(floats_.data());
}

void ColourImageFile::Finish() {
  if (png_) png_->Finish();
  if (pfm_) pfm_->Finish();
  MoveIntoPlace({&file_});
}

}  // namespace standin
