/* The preview's floor: md4c's HTML renderer (what md2html runs) on the same documents,
 * in process, with the GitHub dialect (tables, strikethrough, autolinks).
 *     quillion_md4c_bench RUNS FILE...
 * One JSON line per measurement: {"figure","subject","doc","run","ms"}. */
#include <md4c-html.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* The renderer hands over its HTML in pieces. Adding up their sizes keeps the cost of storing the
   output out of the figure. */
static void count(const MD_CHAR* text, MD_SIZE size, void* total) {
    (void)text;
    *(size_t*)total += size;
}

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    /* Seconds and nanoseconds are joined as milliseconds: 2 s and 500000000 ns give 2500.0. */
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: quillion_md4c_bench RUNS FILE...\n");
        return 2;
    }
    int runs = atoi(argv[1]);
    for (int run = 0; run < runs; ++run) {
        for (int i = 2; i < argc; ++i) {
            FILE* file = fopen(argv[i], "rb");
            if (!file) { perror(argv[i]); return 1; }
            fseek(file, 0, SEEK_END);
            long size = ftell(file);
            fseek(file, 0, SEEK_SET);
            /* No room for a closing zero is needed, since md_html is given the length. */
            char* text = malloc(size);
            if (fread(text, 1, size, file) != (size_t)size) { perror(argv[i]); return 1; }
            fclose(file);
            /* The label is the name without folder and last extension, cut to 63 characters first:
               docs/a.b.md becomes a.b. */
            const char* base = strrchr(argv[i], '/');
            char doc[64];
            snprintf(doc, sizeof doc, "%s", base ? base + 1 : argv[i]);
            char* dot = strrchr(doc, '.');
            if (dot) *dot = '\0';
            size_t total = 0;
            double start = now_ms();
            md_html(text, (MD_SIZE)size, count, &total, MD_DIALECT_GITHUB, 0);
            /* The end time is taken while printf's arguments are evaluated, so printing is not
               measured. */
            printf("{\"figure\":\"preview\",\"subject\":\"md4c (md2html)\",\"doc\":\"%s\",\"run\":%d,\"ms\":%.3f}\n",
                   doc, run, now_ms() - start);
            free(text);
        }
    }
    return 0;
}
