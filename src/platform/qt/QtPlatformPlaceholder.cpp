namespace quintarn { void qtPlatformLinked() {} }
