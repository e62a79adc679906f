/* Preloaded into the web-engine suites' sanitized runs: no library is ever
 * unloaded. The display's GL driver (Mesa's swrast_dri.so) goes when the
 * display closes, before the leak check at exit; what it keeps for the whole
 * process then looks leaked, under addresses no library owns any more, so no
 * suppression could name it. Loaded, it stays reachable. */
int dlclose(void* handle)
{
    (void)handle;
    return 0;
}
