<?php echo "placeholder";
