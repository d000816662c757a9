// The wrapped tree file writer of the fixtures. Levels are built from the innermost outwards;
// for each level the sizes of the reads the loader makes on it are kept, because a scramble
// layer's keystream depends on them (only checked blocks of odd length make them matter).
#include "support/wrapped_file_writer.h"

#include <fstream>
#include <stdexcept>

#include "support/checked_block_encoder.h"
#include "support/lz_encoder.h"
#include "support/scramble_encoder.h"

namespace {

constexpr uint32_t kRest = 0xFFFFFFFFu;  // the rest of the level in one continuous read

uint32_t ParameterSize(uint16_t id) { return id == 4 ? 2 : 6; }

}  // namespace

void AppendLayerHeader(Bytes& out, uint16_t id)
{
    out.insert(out.end(), {'Z', 'N', 's', 'w'});
    AppendLe16(out, id);
}

Bytes WriteWrappedFile(const WrappedFile& description, const Bytes& treeStream)
{
    Bytes level;
    AppendLayerHeader(level, description.innerId);
    level.insert(level.end(), treeStream.begin(), treeStream.end());
    std::vector<uint32_t> reads = {6, kRest};  // reads on the level just built
    for (auto layer = description.layers.rbegin(); layer != description.layers.rend(); ++layer) {
        Bytes encoded;
        std::vector<uint32_t> dataReads;
        switch (layer->id) {
        case 1:
            encoded = LzCompress(level, layer->closing, layer->parameter);
            dataReads = {kRest};  // whole chunks of 16384
            break;
        case 2: {
            std::vector<uint32_t> lengths;
            encoded = EncodeCheckedBlocks(level,
                layer->blockSize ? layer->blockSize : layer->parameter, layer->closing, &lengths);
            for (uint32_t length : lengths)
                dataReads.insert(dataReads.end(), {6, length});
            dataReads.push_back(kRest);
            break;
        }
        case 4:
            encoded = Scramble(level, reads);
            dataReads = reads;
            break;
        default:
            throw std::invalid_argument("no encoder for this layer id");
        }
        level.clear();
        AppendLayerHeader(level, layer->id);
        if (layer->id == 4) {
            AppendLe16(level, layer->reserved);
        } else {
            AppendLe32(level, layer->parameter);
            AppendLe16(level, layer->reserved);
        }
        level.insert(level.end(), encoded.begin(), encoded.end());
        reads = {6, ParameterSize(layer->id)};
        reads.insert(reads.end(), dataReads.begin(), dataReads.end());
    }
    std::string label = description.label;
    if (description.evenLength && (6 + label.size() + level.size()) % 2 != 0)
        label += ' ';
    Bytes file = {'Z', 'N', 's', 'w'};
    AppendLe16(file, static_cast<uint16_t>(label.size()));
    file.insert(file.end(), label.begin(), label.end());
    file.insert(file.end(), level.begin(), level.end());
    return file;
}

void WriteFileBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(
        reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}
