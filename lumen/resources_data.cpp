// The resource files, placed in the library's read-only data by the assembler. The build
// passes their paths as LUMEN_LOGO_FILE and LUMEN_QOR_FILE and rebuilds this file when they change.

#define LUMEN_EMBED(symbol, file)                                     \
    ".balign 16\n"                                                    \
    ".globl " #symbol "_begin\n.hidden " #symbol "_begin\n" #symbol   \
    "_begin:\n.incbin \"" file "\"\n"                                 \
    ".globl " #symbol "_end\n.hidden " #symbol "_end\n" #symbol "_end:\n"

__asm__(".pushsection .rodata\n"
        LUMEN_EMBED(lumen_logomain, LUMEN_LOGO_FILE)
        LUMEN_EMBED(lumen_qor, LUMEN_QOR_FILE)
        ".popsection\n");
