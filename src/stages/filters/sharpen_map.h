// The usual sharpening stage: a Laplacian filter at the strength that the image source gives for the chosen level.
#pragma once

#include <optional>

#include "stages/filters/kernels/laplacian.h"
#include "stages/filters/sharpen.h"

namespace dravix {

class TsharpMap : public Tsharp {
public:
    using Tsharp::Tsharp;

protected:
    Status postInit() override;
    Status postClose() override;
    int filterLine(Row out, const Window& window) override;

private:
    bool isWanted() const;
    int strength() const;

    std::optional<CorrectionTable> m_deltaTable;
};

}  // namespace dravix
