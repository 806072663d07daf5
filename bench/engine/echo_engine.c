/* A GTP engine that does no work: every command is answered at once with
 * success (genmove with a pass), so that what a client spends on a request
 * can be told from what an engine spends on it. */
#include <ctype.h>
#include <stdio.h>
#include <string.h>

static const char kCommands[] =
    "protocol_version\nname\nversion\nlist_commands\nboardsize\nclear_board\nkomi\n"
    "play\nundo\ngenmove\nquit";

int main(void) {
    char line[4096];
    while (fgets(line, sizeof line, stdin)) {
        char* p = line;
        char id[32] = "";
        size_t n = 0;
        while (isdigit((unsigned char)*p) && n + 1 < sizeof id) id[n++] = *p++;
        id[n] = '\0';
        while (*p == ' ' || *p == '\t') ++p;
        char* end = p + strcspn(p, "\r\n");
        *end = '\0';
        if (*p == '\0' && n == 0) continue;
        const char* answer = "";
        if (strcmp(p, "list_commands") == 0)
            answer = kCommands;
        else if (strcmp(p, "protocol_version") == 0)
            answer = "2";
        else if (strcmp(p, "name") == 0)
            answer = "Echo";
        else if (strcmp(p, "version") == 0)
            answer = "1";
        else if (strncmp(p, "genmove", 7) == 0)
            answer = "PASS";
        printf("=%s %s\n\n", id, answer);
        fflush(stdout);
        if (strcmp(p, "quit") == 0) break;
    }
    return 0;
}
