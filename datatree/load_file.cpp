// DT_LoadFile: opens a wrapped tree file through the file I/O table, checks its prefix, and
// feeds the tree stream reader through the header layer, which builds the chain of decoding
// layers as it meets their headers. The loader's allocator pair is installed here.
#include "datatree/load_file.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "datatree/file_io.h"
#include "datatree/layer.h"
#include "datatree/tree_stream_reader.h"

namespace {

// Set once, like the tree's pair, and read by loads on any thread.
std::atomic<DT_AllocFn> g_loadAllocate{nullptr};
// The free function is stored before the allocator, so a load that sees an installed allocator
// also sees its free function.
std::atomic<DT_FreeFn> g_loadFree{nullptr};
// Serialises installers, so checking the installed pair and storing a new one happen as one step.
std::mutex g_installingLoadPair;

// Caps the tree reader's work buffer. A smaller file gets a buffer of exactly its size.
constexpr uint32_t kWorkBufferSize = 16384;

// The context of ReadRawFile. The offset counts the bytes delivered since this load began, not the
// handle's absolute position, and is used only in error messages.
struct RawFile {
    intptr_t handle;
    LayerChain* chain;
    unsigned long long offset;
};

// Returns 1 with zero delivered at end of file, and also when given no buffer. A failed read is
// recorded on the chain, and Layer_Fail's result is returned.
int ReadRawFile(void* buffer, uint32_t capacity, uint32_t* delivered, void* context)
{
    auto* file = static_cast<RawFile*>(context);
    *delivered = 0;
    if (!buffer)
        return 1;
    if (!g_FileIo.FIO_Read(file->handle, buffer, capacity, delivered, nullptr))
        return Layer_Fail(file->chain, "file read failed at offset %llu: %s", file->offset,
            FIO_ErrorText(FIO_GetLastError()));
    // Advanced only after a successful read, so a failure reports the offset at which the failed
    // read started.
    file->offset += *delivered;
    return 1;
}

// "ZNsw", a 16-bit label length and the label, which means nothing to the loader.
int ReadPrefix(RawFile* file)
{
    // The prefix is read straight from the file, before any layer exists in the chain.
    const LayerSource raw{ReadRawFile, file};
    uint8_t prefix[6];
    uint32_t got = 0;
    if (!Layer_ReadFully(raw, prefix, sizeof prefix, &got))
        return 0;
    // The magic is compared as soon as its four bytes arrived, so a short file with the wrong
    // magic reports the magic. A 3-byte file skips this check and reports "3 of 6 bytes".
    if (got >= sizeof LAYER_MAGIC && std::memcmp(prefix, LAYER_MAGIC, sizeof LAYER_MAGIC) != 0)
        return Layer_Fail(file->chain,
            "not a wrapped tree file: magic %02X %02X %02X %02X, not \"ZNsw\"", prefix[0],
            prefix[1], prefix[2], prefix[3]);
    if (got < sizeof prefix)
        return Layer_Fail(
            file->chain, "not a wrapped tree file: prefix cut short (%u of 6 bytes)", got);
    // The label length is little-endian at bytes 4 and 5 and is skipped in pieces of at most 256
    // bytes: a length of 600 reads 256, 256, then 88.
    uint32_t label = Layer_Le16(prefix + 4);
    uint8_t skipped[256];
    while (label > 0) {
        const uint32_t piece = label < sizeof skipped ? label : sizeof skipped;
        if (!Layer_ReadFully(raw, skipped, piece, &got))
            return 0;
        if (got < piece)
            return Layer_Fail(
                file->chain, "wrapped file: label of %u bytes cut short", Layer_Le16(prefix + 4));
        label -= piece;
    }
    return 1;
}

TreeNode* ReadTree(RawFile* file)
{
    LayerChain* chain = file->chain;
    if (!ReadPrefix(file))
        return nullptr;
    // The header layer reads the raw file. Its readParameters consumes the header and adds the
    // further decoding layers that the header names.
    LayerInstance* header = LayerChain_Add(chain, &HeaderLayer, LayerSource{ReadRawFile, file});
    if (!header || !HeaderLayer.readParameters(header))
        return nullptr;
    // A 900-byte file gets a 900-byte buffer. A size of 20000 or more, or an unknown size, gets
    // 16384.
    const uint32_t size = g_FileIo.FIO_GetSize(file->handle, nullptr);
    const uint32_t workSize =
        size == FIO_FAILURE || size >= kWorkBufferSize ? kWorkBufferSize : size;
    void* work = Layer_Allocate(chain, workSize, "the tree reader's work buffer");
    if (!work)
        return nullptr;
    TreeSource source{};
    // The header layer passes every read through to the innermost level.
    source.read = HeaderLayer.read;
    source.context = header;
    DT_LoadError treeError;
    TreeNode* root = chain->salvage
        ? DT_DeserializeSalvage(&source, work, workSize, &treeError)
        : DT_DeserializeEx(&source, work, workSize, nullptr, &treeError);
    // Only the work buffer is released here. The root, if any, goes to the caller.
    chain->release(work);
    // A layer's failure, recorded first, wins over the tree reader's view of it.
    if (treeError.reason[0] != '\0') {
        // Layer_FailAt is used only when the tree reader knows an offset.
        if (treeError.offsetKnown)
            Layer_FailAt(chain, treeError.offset, "%s", treeError.reason);
        else
            Layer_Fail(chain, "%s", treeError.reason);
    }
    return root;
}

void InitLoadChain(LayerChain* chain)
{
    // These acquire loads pair with the release store in DT_SetLoadAllocator.
    LayerChain_Init(chain, g_loadAllocate.load(std::memory_order_acquire),
        g_loadFree.load(std::memory_order_acquire));
}

// What every load needs before it reads a byte.
int CanLoad(TreeNode** tree, LayerChain* chain)
{
    if (!g_loadAllocate.load(std::memory_order_acquire))
        return Layer_Fail(chain, "no loader allocator installed");
    if (!tree)
        return Layer_Fail(chain, "no place for the tree given");
    if (!g_FileIo.FIO_Open)
        return Layer_Fail(chain, "the file I/O table is not installed");
    return 1;
}

// Reads the tree from the open file, from its current position, and stores or attaches it.
int LoadOpen(intptr_t handle, TreeNode** tree, LayerChain* chain)
{
    // The offset starts at 0 even when the handle is positioned later, so reported offsets count
    // from where reading began.
    RawFile file{handle, chain, 0};
    TreeNode* root = ReadTree(&file);
    // The layers are released before the root is attached or returned.
    LayerChain_Release(chain);
    if (!root)
        return 0;
    if (*tree) {
        // When a tree is given, the loaded root becomes its child. If the attach fails, the root
        // is destroyed and the failure names its id.
        if (!DT_Attach(*tree, nullptr, root, 0)) {
            const PropId id = DT_GetNodeId(root, nullptr);
            DT_Destroy(root, nullptr);
            return Layer_Fail(
                chain, "the given tree already has a child with the loaded root's id %08X", id);
        }
        return 1;
    }
    *tree = root;
    return 1;
}

int Load(const char* name, TreeNode** tree, LayerChain* chain)
{
    if (!CanLoad(tree, chain))
        return 0;
    const intptr_t handle = g_FileIo.FIO_Open(name, FIO_GENERIC_READ, FIO_FILE_SHARE_READ, nullptr,
        FIO_OPEN_EXISTING, FIO_FLAG_RANDOM_ACCESS, 0);
    if (handle == FIO_INVALID_HANDLE)
        return Layer_Fail(chain, "cannot open the file: %s", FIO_ErrorText(FIO_GetLastError()));
    const int loaded = LoadOpen(handle, tree, chain);
    // The handle is closed whatever LoadOpen returned.
    g_FileIo.FIO_Close(handle);
    return loaded;
}

// The chain's reason and offset are copied only on failure. A success leaves an empty reason and
// offset 0.
int Finish(LayerChain* chain, int loaded, DT_LoadError* error)
{
    LayerChain_Release(chain);
    if (error) {
        std::snprintf(error->reason, sizeof error->reason, "%s", loaded ? "" : chain->reason);
        error->offsetKnown = !loaded && chain->failedAtKnown;
        error->offset = error->offsetKnown ? chain->failedAt : 0;
    }
    return loaded;
}

}  // namespace

int DT_SetLoadAllocator(DT_AllocFn allocate, DT_FreeFn release)
{
    if (!allocate || !release)
        return 0;
    {
        std::lock_guard<std::mutex> lock(g_installingLoadPair);
        // Installing the same pair again succeeds. Any other pair is refused once one is
        // installed.
        if (DT_AllocFn installed = g_loadAllocate.load(std::memory_order_acquire)) {
            if (installed != allocate || g_loadFree.load(std::memory_order_relaxed) != release)
                return 0;
        } else {
            g_loadFree.store(release, std::memory_order_relaxed);
            g_loadAllocate.store(allocate, std::memory_order_release);
        }
    }
    // Also installs the pair as the tree's allocator, on a repeat call too.
    return DT_SetAllocator(allocate, release);
}

int DT_LoadFileEx(const char* name, TreeNode** tree, DT_LoadError* error)
{
    LayerChain chain;
    InitLoadChain(&chain);
    return Finish(&chain, Load(name, tree, &chain), error);
}

int DT_LoadOpenFile(intptr_t handle, TreeNode** tree, DT_LoadError* error)
{
    LayerChain chain;
    InitLoadChain(&chain);
    // Because && short-circuits, LoadOpen runs only when CanLoad passes.
    return Finish(&chain, CanLoad(tree, &chain) && LoadOpen(handle, tree, &chain), error);
}

int DT_LoadFile(const char* name, TreeNode** tree) { return DT_LoadFileEx(name, tree, nullptr); }

int DT_SalvageOpenFile(intptr_t handle, TreeNode** tree, DT_LoadError* error)
{
    LayerChain chain;
    LayerChain_Init(&chain, g_loadAllocate, g_loadFree);
    chain.salvage = true;
    if (!CanLoad(tree, &chain))
        return Finish(&chain, 0, error);
    RawFile file{handle, &chain, 0};
    *tree = ReadTree(&file);
    return Finish(&chain, !chain.failed, error);
}
