// Finds the frames in a large-format film holder. Candidates are the holder's known windows, or else the bands of lit
// rows, cut along their columns; one is a frame when it shows enough fine structure to hold a picture.
#pragma once

#include <string_view>

#include "analysis/page/working_image.h"
#include "bus/rect.h"

namespace dravix {

class TtmaTemplateFinder {
public:
    // A colour image, which is borrowed.
    TtmaTemplateFinder(const WorkingImage& image, bool negative, std::string_view model);

    // In pixels, in reading order.
    std::vector<Trect> FindRectsInZuvTemplate() const;

private:
    struct Candidate {
        Trect rect;
        bool oneFrame = false;  // otherwise a strip of them
    };

    using Profile = std::vector<int>;

    bool isLit(int x, int y) const;
    bool isEdge(int x, int y) const;
    std::vector<Candidate> fixedWindows() const;
    std::vector<Candidate> litBands() const;
    Profile columnProfile(const Trect& band) const;
    bool isBareLamp(int x, const Trect& band) const;
    std::vector<Trect> cutIntoFrames(const Trect& band) const;
    bool holdsPicture(const Trect& frame) const;

    const WorkingImage& m_image;
    bool m_negative;
    std::string_view m_model;
    int m_litLevel;
    int m_filmBaseCover;
};

}  // namespace dravix
