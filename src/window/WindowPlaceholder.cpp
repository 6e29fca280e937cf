namespace quintarn { void windowLinked() {} }
