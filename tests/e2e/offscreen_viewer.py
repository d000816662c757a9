"""Running the viewer without a desktop (Qt's offscreen platform) until it shows a key: the key is
on screen once its temporary copy in the user's cache folder holds the key's bytes."""
import filecmp
import os
import subprocess
import time


def show_key_offscreen(test, program, key, env, timeout=15):
    """Starts program on key with env, waits until the key is shown, then ends the viewer;
    test's assertions report a viewer that ends early or shows nothing. The viewer gets a
    meeting point of its own, so that no viewer of a test running beside it takes its key."""
    env = dict(env, CLAVORA_INSTANCE=env.get("CLAVORA_INSTANCE") or env["XDG_CACHE_HOME"])
    viewer = subprocess.Popen([program, key], env=env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    shown = os.path.join(env["XDG_CACHE_HOME"], "clavora", "~~temp~~.key")
    try:
        deadline = time.monotonic() + timeout
        while not (os.path.exists(shown) and filecmp.cmp(shown, key, shallow=False)):
            test.assertIsNone(viewer.poll(), "the viewer ended at once")
            test.assertLess(time.monotonic(), deadline, "the viewer showed no key")
            time.sleep(0.05)
    finally:
        viewer.terminate()
        viewer.wait()
