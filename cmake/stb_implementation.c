/* The one translation unit that holds the stb image decoder and writer. */
#include <stdlib.h>
#include <zlib.h>

/* PNG data is deflated by zlib instead of stb's own compressor, which is
   several times slower and writes larger files. `level` is stb's PNG
   compression level (stbi_write_png_compression_level). */
static unsigned char* qelix_zlib_compress(unsigned char* data, int length, int* out_length, int level) {
    uLongf size = compressBound((uLong)length);
    unsigned char* out = (unsigned char*)malloc(size);
    if (!out) return NULL;
    if (compress2(out, &size, data, (uLong)length, level < 1 || level > 9 ? Z_DEFAULT_COMPRESSION : level) != Z_OK) {
        free(out);
        return NULL;
    }
    *out_length = (int)size;
    return out;
}

#define STBIW_ZLIB_COMPRESS qelix_zlib_compress
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
