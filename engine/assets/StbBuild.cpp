// The image reader and writer, compiled into the program from their headers:
// textures are read with it, the model reader decodes embedded images with it,
// and the viewer writes screenshots with it.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
