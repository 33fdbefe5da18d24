/* The one translation unit that holds the stb image decoder and writer. */
#include <stdlib.h>
#include <zlib.h>

/* PNG data is deflated by zlib instead of stb's own compressor, which is
   slower and writes larger files. Level 5 is where screenshots stay within
   a fifth of the size of the strongest levels at less than half their time
   (bench/shell); stb's own level setting is not used. */
static unsigned char* qelix_zlib_compress(unsigned char* data, int length, int* out_length, int stb_level) {
    (void)stb_level;
    uLongf size = compressBound((uLong)length);
    unsigned char* out = (unsigned char*)malloc(size);
    if (!out) return NULL;
    if (compress2(out, &size, data, (uLong)length, 5) != Z_OK) {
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
