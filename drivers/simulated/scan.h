// One scan of the simulated scanner: the settings it is given, and the lines they make of a scene. Light passes the
// matrix, the choice of channel and the tables, and is then cut to the depth that was agreed.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "simulated/description.h"
#include "simulated/scene/renderer.h"

namespace dravix::simulated {

// The type that such electronics deliver when asked for `wanted`.
TdataTypeRecord nearestType(const Electronics& electronics, const TdataTypeRecord& wanted);

class Scan {
public:
    // With `endsWithScene`, no line is delivered below the scene's bottom edge.
    Scan(Scene scene, const Description& device, bool endsWithScene);

    // Writes the true resolutions into the record.
    HRESULT setGeometry(TgeomRecord& geometry);
    void setMatrix(const TcolorMatrixCaps& matrix) { m_matrix = matrix; }
    void setType(const TdataTypeRecord& type) { m_type = type; }
    HRESULT setTables(int32_t size, const std::array<const void*, 3>& tables);

    // Both fail until the geometry is set.
    HRESULT size(int32_t& pixelsPerLine, int32_t& lines) const;
    HRESULT beginRead();

    HRESULT read(std::span<uint8_t> buffer, uint32_t bytesPerLine, uint32_t& bytesRead);

private:
    uint64_t lineBytes() const;
    void sense(std::span<const Color> light);
    void applyTables();
    void pack(uint8_t* line) const;

    Scene m_scene;
    Electronics m_electronics;
    bool m_srgb;
    bool m_endsWithScene;

    std::optional<Viewport> m_viewport;
    std::optional<TcolorMatrixCaps> m_matrix;
    TdataTypeRecord m_type{TdataTypeRecord::kColor, 8, 0};
    std::array<std::vector<uint16_t>, 3> m_tables;  // scaled to 16 bits; empty until sent

    std::optional<Renderer> m_renderer;  // while reading
    std::vector<uint16_t> m_samples;
    int32_t m_nextLine = 0, m_endLine = 0;
};

}  // namespace dravix::simulated
