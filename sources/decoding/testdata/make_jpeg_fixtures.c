/* Writes the damaged and unusual JPEG fixtures from good.jpg (see
 * make_jpeg_fixtures.sh). Each differs from the good file only in what its
 * name says, so a test that opens one and not the other shows that case. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <jpeglib.h>

static unsigned char* readAll(const char* path, size_t* size)
{
    FILE* f = fopen(path, "rb");
    if (!f)
        return NULL;
    fseek(f, 0, SEEK_END);
    *size = (size_t)ftell(f);
    fseek(f, 0, SEEK_SET);
    unsigned char* data = malloc(*size);
    if (fread(data, 1, *size, f) != *size) {
        fclose(f);
        free(data);
        return NULL;
    }
    fclose(f);
    return data;
}

static int writeWith(const char* path, const unsigned char* data, size_t size, size_t at, const char* insert,
                     size_t insertSize)
{
    FILE* f = fopen(path, "wb");
    if (!f)
        return 1;
    fwrite(data, 1, at, f);
    fwrite(insert, 1, insertSize, f);
    fwrite(data + at, 1, size - at, f);
    return fclose(f) != 0;
}

/* Offset of the first marker 0xFF `code` after the start of image. */
static size_t markerAt(const unsigned char* data, size_t size, unsigned char code)
{
    for (size_t i = 2; i + 1 < size; ++i)
        if (data[i] == 0xFF && data[i + 1] == code)
            return i;
    return 0;
}

/* good.jpg decoded, turned into inks, written as an Adobe CMYK JPEG whose
 * first component is sampled 2x2 and the three others 1x1: a sampling no
 * standard subsampling names. */
static int writeCmyk(const char* good, const char* path)
{
    FILE* in = fopen(good, "rb");
    if (!in)
        return 1;
    struct jpeg_decompress_struct d;
    struct jpeg_error_mgr err;
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_stdio_src(&d, in);
    jpeg_read_header(&d, TRUE);
    d.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d);
    const int w = (int)d.output_width, h = (int)d.output_height;
    unsigned char* cmyk = malloc((size_t)w * h * 4);
    unsigned char* row = malloc((size_t)w * 3);
    for (int y = 0; y < h; ++y) {
        JSAMPROW r = row;
        jpeg_read_scanlines(&d, &r, 1);
        for (int x = 0; x < w; ++x) {
            const int R = row[x * 3], G = row[x * 3 + 1], B = row[x * 3 + 2];
            const int most = R > G ? (R > B ? R : B) : (G > B ? G : B);
            unsigned char* p = cmyk + ((size_t)y * w + x) * 4;
            /* Inks with the black taken out, stored inverted as Adobe files
             * are: 255 - (most - R) for cyan, and `most` for black. */
            p[0] = (unsigned char)(255 - (most - R));
            p[1] = (unsigned char)(255 - (most - G));
            p[2] = (unsigned char)(255 - (most - B));
            p[3] = (unsigned char)most;
        }
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    fclose(in);

    FILE* out = fopen(path, "wb");
    if (!out)
        return 1;
    struct jpeg_compress_struct c;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, out);
    c.image_width = (JDIMENSION)w;
    c.image_height = (JDIMENSION)h;
    c.input_components = 4;
    c.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&c);
    jpeg_set_colorspace(&c, JCS_CMYK);
    jpeg_set_quality(&c, 90, TRUE);
    c.comp_info[0].h_samp_factor = 2;
    c.comp_info[0].v_samp_factor = 2;
    for (int i = 1; i < 4; ++i)
        c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
    jpeg_start_compress(&c, TRUE);
    for (int y = 0; y < h; ++y) {
        JSAMPROW r = cmyk + (size_t)y * w * 4;
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    free(cmyk);
    free(row);
    return fclose(out) != 0;
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: %s good.jpg out-folder\n", argv[0]);
        return 2;
    }
    size_t size = 0;
    unsigned char* good = readAll(argv[1], &size);
    if (!good || size < 4 || good[0] != 0xFF || good[1] != 0xD8)
        return 1;
    char path[4096];
    int failed = 0;
    const size_t dqt = markerAt(good, size, 0xDB);
    const size_t eoi = size - 2;
    if (!dqt || good[eoi] != 0xFF || good[eoi + 1] != 0xD9)
        return 1;
    snprintf(path, sizeof path, "%s/stray-byte-before-dqt.jpg", argv[2]);
    failed |= writeWith(path, good, size, dqt, "\x00", 1);
    snprintf(path, sizeof path, "%s/junk-before-first-marker.jpg", argv[2]);
    failed |= writeWith(path, good, size, 2, "junk before the first marker", 28);
    snprintf(path, sizeof path, "%s/junk-after-scan.jpg", argv[2]);
    failed |= writeWith(path, good, size, eoi, "extraneous", 10);
    snprintf(path, sizeof path, "%s/cmyk-2x2-1x1.jpg", argv[2]);
    failed |= writeCmyk(argv[1], path);
    free(good);
    return failed;
}
