// Linked into the stub and the uninstaller only, in place of libgcc's
// registry of unwind tables (10 KB): that one sorts an index of every FDE at
// the first throw and serves programs that load and unload tables as they
// run. These programs have one table, the .eh_frame that crtbegin.o
// registers at start-up, and the unwinder's look-up walks it from the start:
// a throw crosses a few frames, each found among some 800 entries.
#include <cstdint>
#include <cstring>

namespace {

// The pointer encodings (DW_EH_PE_*) of .eh_frame: a value format in the
// low four bits, what it is relative to in the next three.
constexpr unsigned kOmit = 0xff;
constexpr unsigned kFormat = 0x0f;
constexpr unsigned kRelation = 0x70;
constexpr unsigned kPcRelative = 0x10;

const unsigned char*& Frames() {
    static const unsigned char* frames;
    return frames;
}

uint32_t Read32(const unsigned char* p) {
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

uintptr_t ReadLeb(const unsigned char*& p, bool isSigned) {
    uintptr_t v = 0;
    unsigned shift = 0;
    unsigned char byte;
    do {
        byte = *p++;
        if (shift < 8 * sizeof v) v |= uintptr_t(byte & 0x7f) << shift;
        shift += 7;
    } while (byte & 0x80);
    if (isSigned && shift < 8 * sizeof v && (byte & 0x40)) v |= ~uintptr_t(0) << shift;
    return v;
}

// The raw value of one encoded pointer; false for a format this reader does
// not know (then nothing after it can be read).
bool ReadRaw(const unsigned char*& p, unsigned encoding, uintptr_t* value) {
    switch (encoding & kFormat) {
        case 0x00:  // absptr
        case 0x03:  // udata4
        case 0x0b:  // sdata4
            *value = Read32(p);
            p += 4;
            return true;
        case 0x04:  // udata8: a 32-bit program's pointers fit the low half
        case 0x0c:  // sdata8
            *value = Read32(p);
            p += 8;
            return true;
        case 0x02:  // udata2
            *value = uint16_t(p[0] | p[1] << 8);
            p += 2;
            return true;
        case 0x0a:  // sdata2
            *value = uintptr_t(int16_t(p[0] | p[1] << 8));
            p += 2;
            return true;
        case 0x01:  // uleb128
        case 0x09:  // sleb128
            *value = ReadLeb(p, (encoding & kFormat) == 0x09);
            return true;
        default:
            return false;
    }
}

// The encoding of the FDE addresses of a CIE; -1 when the CIE has data this
// reader cannot step over.
int FdeEncoding(const unsigned char* cie) {
    const unsigned char* p = cie + 8;  // past the length and the CIE id
    const unsigned version = *p++;
    const char* augmentation = reinterpret_cast<const char*>(p);
    p += std::strlen(augmentation) + 1;
    if (augmentation[0] != 'z') return augmentation[0] == '\0' ? 0 : -1;
    ReadLeb(p, false);  // code alignment
    ReadLeb(p, true);   // data alignment
    if (version == 1)
        ++p;  // return address column
    else
        ReadLeb(p, false);
    ReadLeb(p, false);  // augmentation data length
    for (const char* a = augmentation + 1; *a; ++a) {
        switch (*a) {
            case 'R':
                return *p;
            case 'L':
                ++p;
                break;
            case 'P': {
                const unsigned encoding = *p++;
                uintptr_t personality;
                if (!ReadRaw(p, encoding, &personality)) return -1;
                break;
            }
            case 'S':
                break;
            default:
                return -1;
        }
    }
    return 0;
}

// The first address of an FDE's function, or 0 for none: a zero stored (a
// function the linker dropped) or an encoding this reader does not know.
uintptr_t FunctionStart(const unsigned char*& p, unsigned encoding) {
    const unsigned char* at = p;
    uintptr_t raw;
    if (encoding == kOmit || !ReadRaw(p, encoding, &raw) || raw == 0) return 0;
    switch (encoding & kRelation) {
        case 0:
            return raw;
        case kPcRelative:
            return raw + reinterpret_cast<uintptr_t>(at);
        default:
            return 0;
    }
}

}  // namespace

// What libgcc's unwinder asks of its registry (unwind-dw2-fde.h).
extern "C" {

struct dwarf_eh_bases {
    void* tbase;
    void* dbase;
    void* func;
};

void __register_frame_info(const void* begin, void*) {
    Frames() = static_cast<const unsigned char*>(begin);
}

void* __deregister_frame_info(const void*) {
    Frames() = nullptr;
    return nullptr;
}

const void* _Unwind_Find_FDE(void* pc, dwarf_eh_bases* bases) {
    const uintptr_t at = reinterpret_cast<uintptr_t>(pc);
    const unsigned char* entry = Frames();
    if (!entry) return nullptr;
    // Each entry: a 32-bit length (0 ends the table), then a CIE id of 0 or
    // an FDE's distance back to its CIE.
    for (uint32_t length; (length = Read32(entry)) != 0 && length != 0xffffffff;
         entry += 4 + length) {
        const uint32_t cieDistance = Read32(entry + 4);
        if (cieDistance == 0) continue;
        const int encoding = FdeEncoding(entry + 4 - cieDistance);
        if (encoding < 0) continue;
        const unsigned char* p = entry + 8;
        const uintptr_t start = FunctionStart(p, unsigned(encoding));
        uintptr_t range;
        if (start == 0 || !ReadRaw(p, unsigned(encoding) & kFormat, &range)) continue;
        if (at - start < range) {
            bases->tbase = nullptr;
            bases->dbase = nullptr;
            bases->func = reinterpret_cast<void*>(start);
            return entry;
        }
    }
    return nullptr;
}

}  // extern "C"
